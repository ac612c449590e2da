// Every item's result after a push or an undo: the status line's counts, and beside them the
// list of items that failed or were skipped, each with its reason as the server gave it (the
// store's own message kept as it came).
import { $ } from '../shared/dom.js';
import { esc, fmt } from '../shared/format.js';
import { refusalText } from './refusals.js';

/**
 * The items of a push that did not take, with their reasons, in the order sent.
 * @param {Array<{sku?: string, name?: string}>} items what was posted (names come from here)
 * @param {Array<{ok: boolean, sku?: string, name?: string, error?: string, changed?: boolean}>} details
 *   the server's results, one per item in the same order
 * @returns {Array<{name: string, sku: string, reason: string, changed: boolean}>}
 */
export function failedResults(items, details) {
  return (details || []).flatMap((d, i) => (d.ok ? [] : [{
    name: String(d.name ?? items[i]?.name ?? ''),
    sku: String(d.sku ?? items[i]?.sku ?? ''),
    reason: refusalText(d.error ?? ''),
    changed: Boolean(d.changed),
  }]));
}

/**
 * The table of failed and skipped items.
 * @param {ReturnType<typeof failedResults>} failed
 * @returns {string} markup; empty when nothing failed
 */
export function failedResultsHtml(failed) {
  if (failed.length === 0) return '';
  const rows = failed.map((f, i) => `<tr class="${f.changed ? 'woo-changed' : 'woo-failed'}"><td>${fmt(i + 1)}</td>` +
    `<td class="name">${esc(f.name)}</td><td>${esc(f.sku || '-')}</td>` +
    `<td>${f.changed ? 'تغییر در سایت' : 'ناموفق'}</td><td class="reason">${esc(f.reason)}</td></tr>`).join('');
  return `<div class="woo-push-title"><b>کالاهایی که نوشته نشدند</b></div>` +
    '<table><thead><tr><th>ردیف</th><th>نام کالا</th><th>SKU</th><th>وضعیت</th><th>علت</th></tr></thead>' +
    `<tbody>${rows}</tbody></table>`;
}

/**
 * The status line's sentence after a push: the counts of today's line, then what else the reply says.
 * @param {string} opening e.g. "به‌روزرسانی تمام شد: "
 * @param {{success?: number, failed?: number, changed?: number, undo_error?: string}} reply
 * @returns {{text: string, kind: 'ok'|'err'}}
 */
export function pushStatus(opening, reply) {
  const failed = Number(reply.failed) || 0;
  let text = opening + fmt(reply.success) + ' موفق، ' + fmt(failed) + ' ناموفق.';
  const changed = Number(reply.changed) || 0;
  if (changed > 0) text += ` ${fmt(changed)} کالا پس از تطبیق در سایت تغییر کرده بود و نوشته نشد.`;
  if (reply.undo_error) text += ' ' + reply.undo_error;
  return { text, kind: failed || reply.undo_error ? 'err' : 'ok' };
}

/**
 * Lists the failed and skipped items of a push below the status line, or hides the list.
 * @param {object[]} items what was posted
 * @param {{details?: object[]}} reply
 */
export function showPushResults(items, reply) {
  const box = $('wooPushResults');
  box.innerHTML = failedResultsHtml(failedResults(items, reply.details));
  box.hidden = box.innerHTML === '';
}
