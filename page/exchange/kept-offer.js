// The kept list offered back: at start-up when the browser's list is empty and the program keeps
// one, and in the dialog «نسخه‌های نگه‌داشته», which lists the dated versions. Bringing one back is
// the backup's restore: asked first, all or nothing.
import { $ } from '../shared/dom.js';
import { esc } from '../shared/format.js';
import { closeOnVeil, hideDialog } from '../shared/dialog.js';
import { allProducts } from '../shared/products.js';
import { messageOf } from '../shared/errors.js';
import { restore } from './backup.js';
import { adoptRevision, forgetPending, keepRequest, keepWholeList, wireKeptCopy } from './kept-copy.js';
import { KEPT_NOT_RESTORED, KEPT_UNUSABLE, NO_VERSIONS, offerQuestion, versionRows } from './kept-texts.js';

/**
 * The kept list or one version as restore reads it; throws the program's reason.
 * @param {string} name '' for the latest
 */
async function keptText(name) {
  const response = await fetch('/keep/list' + (name ? '?version=' + encodeURIComponent(name) : ''), { cache: 'no-store' });
  const text = await response.text();
  if (!response.ok) throw new Error(JSON.parse(text).error);
  return text;
}

/**
 * Brings back the kept list or a version, asking first unless the user already agreed.
 * @param {string} name '' for the latest
 * @param {{asked?: boolean, revision?: number}} [how] revision: the latest's, which the list
 *   then holds, so that it is not sent back
 */
async function bringBack(name, { asked = false, revision } = {}) {
  try {
    const restored = await restore(await keptText(name), asked);
    if (restored && revision !== undefined) {
      forgetPending();
      adoptRevision(revision);
    }
  } catch (error) {
    alert(KEPT_NOT_RESTORED + messageOf(error));
  }
}

/**
 * After the start-up load: follows this tab's changes, offers the kept list to an empty list,
 * and has a list the program does not keep yet kept whole.
 * @returns {Promise<void>}
 */
export async function startKeptCopy() {
  const summary = await wireKeptCopy();
  if (!summary) return;
  if (summary.error) {
    alert(KEPT_UNUSABLE + summary.error);
    return;
  }
  if (allProducts().length === 0 && summary.count > 0) {
    if (confirm(offerQuestion(summary.count, summary.saved_at))) {
      await bringBack('', { asked: true, revision: summary.revision });
    }
    return;
  }
  if (summary.count === 0 && allProducts().length > 0) keepWholeList();
}

/** Opens «نسخه‌های نگه‌داشته» with the latest kept list and every dated version. */
export async function openKeptVersions() {
  const list = $('keptVersions');
  list.textContent = '';
  $('keptModal').classList.add('show');
  try {
    const [summary, versions] = await Promise.all([keepRequest('/keep/summary'), keepRequest('/keep/versions')]);
    const rows = versionRows(summary.reply ?? { count: 0 }, versions.reply ?? []);
    list.innerHTML = rows.length
      ? '<table><thead><tr><th>نسخه</th><th>زمان</th><th>تعداد کالا</th><th></th></tr></thead><tbody>'
        + rows.map((r) => `<tr><td>${esc(r.label)}</td><td>${esc(r.when)}</td><td>${esc(r.count)}</td>`
          + `<td><button class="light" data-version="${esc(r.name)}">بازگرداندن</button></td></tr>`).join('')
        + '</tbody></table>'
      : `<p>${esc(NO_VERSIONS)}</p>`;
  } catch (error) {
    list.textContent = KEPT_UNUSABLE + messageOf(error);
  }
}

export function closeKeptVersions() {
  hideDialog('keptModal');
}

/** The dialog's buttons: each row brings its version back. */
export function wireKeptVersions() {
  closeOnVeil('keptModal', closeKeptVersions);
  $('keptVersions').addEventListener('click', async (event) => {
    const button = event.target.closest('button[data-version]');
    if (!button) return;
    closeKeptVersions();
    await bringBack(button.dataset.version);
  });
}
