// The review half of the sync panel: the match run with its counters and tables, the filters
// and the selection. What the ticked rows do is apply.js.
import { $, on } from '../shared/dom.js';
import { fmt } from '../shared/format.js';
import { allProducts } from '../shared/products.js';
import { appSettings } from '../shared/settings.js';
import { wooStorePost, wooSetFailure, wooSetStatus } from './api.js';
import { syncState } from './state.js';
import { showWooStats } from './stats.js';
import { wooDifferences } from './rules.js';
import { keepStoreSales } from './keep-sales.js';
import { postedProduct, filterRows, SITE_VIEWS } from './items.js';
import { matchedTableHtml, siteRowsHtml, matchRowsHtml } from './tables.js';
import { skippedGroupsNote, scanNote } from './questions.js';

/** The shop's choice of the page price sent as the store's sale price. */
export const saleSource = () => appSettings.wooSalePriceSource || 'site';

/**
 * Posts every product to the server's match, then draws the counters and both tables. The server
 * matches against the panel's last read of the store while it is recent, unless `rescan` asks it
 * to read the store again. A status line of what came before the match (drafts made) stays in
 * front of the match's own.
 * @param {boolean} [rescan]
 * @param {{text: string, kind: string}} [earlier]
 */
export async function matchWooProducts(rescan = false, earlier = null) {
  const products = allProducts().map(postedProduct);
  wooSetStatus('در حال تطبیق ' + fmt(products.length) + ' کالا و مقایسه قیمت و موجودی...', 'info');
  try {
    const reply = await wooStorePost('/woo/match', rescan ? { products } : { products, scan_at: syncState.scanAt });
    syncState.scanAt = Number(reply.scan?.at) || 0;
    showScanNote(reply.scan);
    const summary = reply.summary || {};
    const count = (key) => Number(summary[key]) || 0;
    syncState.records = reply.items || [];
    if (reply.site_items) syncState.siteItems = reply.site_items;
    syncState.skippedGroups = count('variation_groups_skipped');
    showResultFilters();

    const source = saleSource();
    let priceDiffs = 0;
    let stockDiffs = 0;
    for (const x of syncState.records) {
      if (x.state !== 'matched') continue;
      const d = wooDifferences(x, source, keepStoreSales());
      if (d.effectivePrice) priceDiffs += 1;
      if (d.stock) stockDiffs += 1;
    }
    showWooStats([
      ['محصولات سایت', count('site_total')],
      ['کالاهای Sarvel', count('total')],
      ['تطبیق‌شده', count('matched')],
      ['فقط در Sarvel', count('not_found') + count('no_sku')],
      ['قیمت متفاوت', priceDiffs],
      ['موجودی متفاوت', stockDiffs],
    ]);
    renderWooMatchedTable();
    renderWooRows();
    $('wooManual').hidden = count('not_found') === 0 && count('no_sku') === 0;
    wooSetStatus((earlier ? earlier.text + ' ' : '') +
      'تطبیق کامل شد. کالاهای فقط در Sarvel را می‌توانید انتخاب و به‌صورت پیش‌نویس در سایت ایجاد کنید.' +
      skippedGroupsNote(syncState.skippedGroups), earlier?.kind === 'err' ? 'err' : 'ok');
  } catch (error) {
    wooSetFailure('خطا در تطبیق: ', error);
  }
}

/**
 * Says on which read of the store the match stands when it was an earlier one, with the button
 * that reads the store again; hidden after a match that read it.
 * @param {{at: number, reused: boolean}} [scan] the match reply's "scan"
 */
function showScanNote(scan) {
  $('wooScanNote').hidden = !scan?.reused;
  if (scan?.reused) $('wooScanTime').textContent = scanNote(scan.at);
}

/** Shows the result table's filter buttons (hidden until the first scan or match). */
export function showResultFilters() {
  $('wooFilters').hidden = false;
}

/** Draws the table of products that both the page and the store hold. */
export function renderWooMatchedTable() {
  const matched = syncState.records.filter((x) => x.state === 'matched');
  $('wooMatchedCount').textContent = fmt(matched.length);
  const section = $('wooMatchedSection');
  section.hidden = syncState.records.length === 0;
  if (section.hidden) return;
  $('wooMatchedResults').innerHTML = matchedTableHtml(matched, saleSource(), keepStoreSales());
}

/** Draws the result table for the current filter, with the rows pre-ticked afresh. */
export function renderWooRows() {
  const filter = syncState.filter;
  const rows = filterRows(filter, syncState.records, syncState.siteItems, allProducts());
  const results = $('wooResults');
  results.innerHTML = SITE_VIEWS.has(filter)
    ? siteRowsHtml(rows, syncState.siteItems, filter === 'site_only' ? syncState.addedIds : null)
    : matchRowsHtml(rows, filter, saleSource(), keepStoreSales());
  results.hidden = false;
  showTicked();
  for (const button of $('wooFilters').querySelectorAll('button')) {
    button.setAttribute('aria-pressed', String(button.dataset.filter === filter));
  }
}

/**
 * Shows the result table through another filter.
 * @param {string} filter a filter key ("all", "site", "sarvel", "matched", "sarvel_only", "site_only", "variable")
 */
export function setWooFilter(filter) {
  syncState.filter = filter;
  renderWooRows();
}

/**
 * Sets every displayed checkbox of a class to the master box's state; boxes that are not laid
 * out on the page keep theirs.
 * @param {HTMLInputElement} master
 * @param {string} className "woo-update-check" or "woo-draft-check"
 */
function toggleWooAll(master, className) {
  for (const box of document.getElementsByClassName(className)) {
    if (box.getClientRects().length > 0) box.checked = master.checked;
  }
}

/** Says how many rows are ticked: to be added to the list in that view, else for an update and for a draft. */
function showTicked() {
  const count = (className) => $('wooResults').querySelectorAll(`input.${className}:checked`).length;
  const line = $('wooTicked');
  line.textContent = syncState.filter === 'site_only'
    ? `انتخاب‌شده: ${fmt(count('woo-add-check'))} محصول سایت برای افزودن به فهرست`
    : `انتخاب‌شده: ${fmt(count('woo-update-check'))} کالا برای به‌روزرسانی، `
      + `${fmt(count('woo-draft-check'))} کالا برای ساخت پیش‌نویس`;
  line.hidden = false;
}

/** Runs the result table's master checkbox (it names the class it ticks) through one listener. */
export function wireResultTable() {
  on('wooResults', 'change', (event) => {
    const { ticks } = event.target.dataset;
    if (ticks) toggleWooAll(event.target, ticks);
    showTicked();
  });
  on('wooRescan', 'click', () => matchWooProducts(true));
}
