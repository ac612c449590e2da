// The markup of the sync panel's tables: the products both sides hold, and the result table in
// its two views. Every value from a record or the store passes through `esc`; prices the page
// computes, the store's prices and the row numbers go through `fmt`. No DOM access.
import { esc, fmt } from '../shared/format.js';
import { sarvelPriceForSite } from '../shared/money.js';
import { sarvelStockForSite, statusOfStock } from '../shared/status.js';
import { wooDifferences, sendsFreePrice } from './rules.js';

const pageStockWord = (x) => statusOfStock(sarvelStockForSite(x.status));
// The store's price is its text; a number is written as the page writes amounts, anything else as it came.
const storePrice = (w) => {
  if (w?.price == null || w.price === '') return '-';
  return Number.isFinite(Number(w.price)) ? fmt(w.price) : String(w.price);
};
const sameOrNot = (differs) => (differs ? 'متفاوت' : 'برابر');

// The store's product types and its variation, in the words of the store's Persian admin.
const TYPE_WORDS = { simple: 'ساده', variable: 'متغیر', variation: 'تنوع', external: 'خارجی', grouped: 'گروهی' };
const VARIATION = TYPE_WORDS.variation;
const typeWord = (type) => TYPE_WORDS[type] ?? type;
const cells = (list) => list.map((c) => `<td>${esc(c)}</td>`).join('');
const nameCell = (name) => `<td class="name">${esc(name)}</td>`;
const table = (head, body) => `<table><thead><tr>${head}</tr></thead><tbody>${body}</tbody></table>`;
const heads = (list) => list.map((h) => `<th>${esc(h)}</th>`).join('');

/**
 * The id a row's checkbox carries: the record's id as text, empty when it counts as false.
 * @param {{id?: unknown}} x
 * @returns {string}
 */
export const rowId = (x) => (x.id ? String(x.id) : '');

/**
 * Whether a row starts ticked: a matched row whose price or stock differs, a row the store lacks
 * when it has a SKU; never a row that would set the store's regular price to 0.
 * @param {object} x a match record
 * @param {string} source the shop's sale-price choice
 * @returns {boolean}
 */
export function preTicked(x, source) {
  if (sendsFreePrice(x, source)) return false;
  if (x.state !== 'matched') return Boolean(x.sku);
  const d = wooDifferences(x, source);
  return d.rowPrice || d.stock;
}

/**
 * The table of matched records: list price towards the store against the store's price, both
 * stock words, and whether the row needs an update.
 * @param {object[]} matched the matched records
 * @param {string} source
 * @returns {string}
 */
export function matchedTableHtml(matched, source) {
  const head = heads(['ردیف', 'SKU', 'نام کالا', 'قیمت Sarvel (تومان)', 'قیمت سایت (تومان)', 'موجودی Sarvel', 'موجودی سایت', 'وضعیت']);
  const rows = matched.map((x, i) => {
    const d = wooDifferences(x, source);
    return `<tr>${cells([fmt(i + 1), x.sku || '-'])}${nameCell(x.name)}` +
      cells([fmt(sarvelPriceForSite(x.price)), storePrice(x.woo), pageStockWord(x), statusOfStock(x.woo?.stock_status),
        d.rowPrice || d.stock ? 'نیاز به به‌روزرسانی' : 'هماهنگ']) + '</tr>';
  }).join('');
  return table(head, rows || '<tr><td colspan="8">کالای مشترکی شناسایی نشده است.</td></tr>');
}

/**
 * The site view of the result table: store products and variations, nothing to tick.
 * @param {object[]} items site items
 * @returns {string}
 */
export function siteRowsHtml(items) {
  const head = '<th></th>' + heads(['ردیف', 'SKU', 'نام', 'نوع', 'قیمت سایت (تومان)', 'موجودی']) + '<th colspan="4"></th>';
  const rows = items.map((s, i) => {
    const type = s.kind === 'variation' ? VARIATION : typeWord(s.type) || 'محصول';
    const parent = Number(s.parent_id) ? 'والد: ' + s.parent_id : '';
    return `<tr><td></td>${cells([fmt(i + 1), s.sku || '-'])}${nameCell(s.name)}` +
      `${cells([type, storePrice(s), statusOfStock(s.stock_status)])}<td colspan="4">${esc(parent)}</td></tr>`;
  }).join('');
  return table(head, rows);
}

const checkbox = (cls, x, ticked) =>
  `<td><input type="checkbox" class="${cls}" data-id="${esc(rowId(x))}"${ticked ? ' checked' : ''}></td>`;

/**
 * The match view of the result table: a row per record, matched rows with an update box and
 * the comparison, the others with a draft box. The header box reaches the draft boxes in the
 * "sarvel_only" view and the update boxes in every other.
 * @param {object[]} records
 * @param {string} filter
 * @param {string} source
 * @returns {string}
 */
export function matchRowsHtml(records, filter, source) {
  const target = filter === 'sarvel_only' ? 'woo-draft-check' : 'woo-update-check';
  const head = `<th><input type="checkbox" title="انتخاب/رد انتخاب همه" data-ticks="${target}"></th>` +
    heads(['ردیف', 'SKU', 'نام کالا', 'وضعیت/ID', 'قیمت Sarvel←سایت (تومان)', 'قیمت سایت (تومان)', 'قیمت', 'موجودی Sarvel', 'موجودی سایت', 'موجودی']);
  const rows = records.map((x, i) => {
    const start = cells([fmt(i + 1), x.sku || '-']) + nameCell(x.name);
    const price = fmt(sarvelPriceForSite(x.price));
    if (x.state !== 'matched') {
      // The page's stock sits under its own column; the store's columns stay empty.
      return `<tr class="woo-missing">${checkbox('woo-draft-check', x, preTicked(x, source))}${start}` +
        `${cells(['فقط در Sarvel', price])}<td colspan="2"></td>${cells([pageStockWord(x)])}<td colspan="2">آماده پیش‌نویس</td></tr>`;
    }
    const w = x.woo ?? {};
    const d = wooDifferences(x, source);
    const id = (w.id ?? '-') + (w.kind === 'variation' ? ` (${VARIATION})` : '');
    return `<tr class="woo-match">${checkbox('woo-update-check', x, preTicked(x, source))}${start}` +
      cells([id, price, storePrice(w), sameOrNot(d.rowPrice), pageStockWord(x), statusOfStock(w.stock_status), sameOrNot(d.stock)]) +
      '</tr>';
  }).join('');
  return table(head, rows);
}
