// The markup of the sync panel's tables: the products both sides hold, and the result table in
// its two views. Every value from a record or the store passes through `esc`; prices the page
// computes, the store's prices and the row numbers go through `fmt`. No DOM access.
import { esc, fmt } from '../shared/format.js';
import { sarvelPriceForSite } from '../shared/money.js';
import { sarvelStockForSite, statusOfStock } from '../shared/status.js';
import { managesStock, removedSale, wooDifferences, sendsFreePrice } from './rules.js';
import { siteName, storeParents } from './store-text.js';
import { isContainer } from './added-products.js';
import { skuKey } from '../shared/sku.js';

const pageStockWord = (x) => statusOfStock(sarvelStockForSite(x.status));
// The store's price is its text; a number is written as the page writes amounts, anything else as it came.
const storePrice = (w) => {
  if (w?.price == null || w.price === '') return '-';
  return Number.isFinite(Number(w.price)) ? fmt(w.price) : String(w.price);
};
const sameOrNot = (differs) => (differs ? 'متفاوت' : 'برابر');
// A store sale the push would end, said beside the row's verdict; nothing when the shop keeps
// the store's sales or none would end.
const saleNote = (x, source, keep) => {
  const sale = keep ? 0 : removedSale(x, source);
  return sale > 0 ? `؛ حراج فروشگاه (${fmt(sale)}) برداشته می‌شود` : '';
};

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

// What became of the row in the last update, in place of the verdict it had.
const outcomeOr = (x, verdict) => {
  if (x.pushed?.done) return 'به‌روز شد';
  if (x.taken) return 'از سایت گرفته شد';
  if (x.pushed?.error) return `${verdict}؛ نوشته نشد: ${x.pushed.error}`;
  return verdict;
};

// A stock status the store keeps by quantity: said beside the stock verdict, since an update
// cannot change it.
const stockNote = (x, differs) => (differs && managesStock(x.woo) ? '؛ موجودی با تعداد مدیریت می‌شود' : '');
// Whether an update would change the store item: a price, or a stock the store lets it set.
const needsUpdate = (x, d) => d.rowPrice || (d.stock && !managesStock(x.woo));

/**
 * Whether a row starts ticked: a matched row whose price differs, or whose stock does where the
 * store does not keep it by quantity, or that the store refused in the last update; a row the
 * store lacks when it has a SKU; never a row that would set the store's regular price to 0.
 * @param {object} x a match record
 * @param {string} source the shop's sale-price choice
 * @param {boolean} [keep] whether the shop keeps the store's sales
 * @returns {boolean}
 */
export function preTicked(x, source, keep = false) {
  if (sendsFreePrice(x, source)) return false;
  if (x.state !== 'matched') return Boolean(x.sku);
  if (x.pushed?.error) return true;  // ticked by the user, refused by the store: still to do
  const d = wooDifferences(x, source, keep);
  return needsUpdate(x, d);
}

/**
 * The table of matched records: list price towards the store against the store's price, both
 * stock words, and whether the row needs an update.
 * @param {object[]} matched the matched records
 * @param {string} source
 * @param {boolean} [keep] whether the shop keeps the store's sales
 * @returns {string}
 */
export function matchedTableHtml(matched, source, keep = false) {
  const head = heads(['ردیف', 'SKU', 'نام کالا', 'قیمت Sarvel (تومان)', 'قیمت سایت (تومان)', 'موجودی Sarvel', 'موجودی سایت', 'وضعیت']);
  const rows = matched.map((x, i) => {
    const d = wooDifferences(x, source, keep);
    return `<tr>${cells([fmt(i + 1), x.sku || '-'])}${nameCell(x.name)}` +
      cells([fmt(sarvelPriceForSite(x.price)), storePrice(x.woo), pageStockWord(x), statusOfStock(x.woo?.stock_status),
        outcomeOr(x, (needsUpdate(x, d) ? 'نیاز به به‌روزرسانی' : 'هماهنگ') +
          saleNote(x, source, keep) + stockNote(x, d.stock))]) + '</tr>';
  }).join('');
  return table(head, rows || '<tr><td colspan="8">کالای مشترکی شناسایی نشده است.</td></tr>');
}

const box = (cls, x, ticked) => `<input type="checkbox" class="${cls}" data-id="${esc(rowId(x))}"${ticked ? ' checked' : ''}>`;
const checkbox = (cls, x, ticked) => `<td>${box(cls, x, ticked)}</td>`;
// Which way a ticked matched row goes: the list written to the store (the first, chosen), or the
// store's values taken into the list. It sits with the row's box, the one choice of what the row does.
const DIRECTION = '<select class="woo-direction" aria-label="جهت" title="فهرست ← سایت: فهرست در سایت نوشته می‌شود؛ ' +
  'سایت ← فهرست: قیمت و موجودی سایت در فهرست گرفته می‌شود.">' +
  '<option value="push">فهرست ← سایت</option><option value="take">سایت ← فهرست</option></select>';
const updateCell = (x, ticked) => `<td class="woo-pick">${box('woo-update-check', x, ticked)}${DIRECTION}</td>`;
const masterBox = (target) => `<th><input type="checkbox" title="انتخاب/رد انتخاب همه" data-ticks="${target}"></th>`;

// A site row's first cell where store products are added to the list: a box, ticked when a SKU
// could match the product later; none for a product that only gathers others; a word for one
// added already.
const addCell = (s, added) => {
  if (added.has(rowId(s))) return '<td class="woo-added">در فهرست</td>';
  return isContainer(s) ? '<td></td>' : checkbox('woo-add-check', s, Boolean(skuKey(s.sku)));
};

/**
 * The site view of the result table: store products and variations. Names are the store's text;
 * a variation is named after its parent among `all`. Given `added`, the view is the one that adds
 * to the list: rows have boxes (see addCell) under a header box.
 * @param {object[]} items site items
 * @param {object[]} [all] every site item of the scan
 * @param {Set<string>|null} [added] the ids of the store items added to the list already
 * @returns {string}
 */
export function siteRowsHtml(items, all = items, added = null) {
  const head = (added ? masterBox('woo-add-check') : '<th></th>') +
    heads(['ردیف', 'SKU', 'نام', 'نوع', 'قیمت سایت (تومان)', 'موجودی']) + '<th colspan="4"></th>';
  const parents = storeParents(all);
  const rows = items.map((s, i) => {
    const type = s.kind === 'variation' ? VARIATION : typeWord(s.type) || 'محصول';
    const parent = Number(s.parent_id) ? 'والد: ' + s.parent_id : '';
    return `<tr>${added ? addCell(s, added) : '<td></td>'}${cells([fmt(i + 1), s.sku || '-'])}${nameCell(siteName(s, parents))}` +
      `${cells([type, storePrice(s), statusOfStock(s.stock_status)])}<td colspan="4">${esc(parent)}</td></tr>`;
  }).join('');
  return table(head, rows);
}

/**
 * The match view of the result table: a row per record, matched rows with an update box and
 * the comparison, the others with a draft box. The header box reaches the draft boxes in the
 * "sarvel_only" view and the update boxes in every other.
 * @param {object[]} records
 * @param {string} filter
 * @param {string} source
 * @param {boolean} [keep] whether the shop keeps the store's sales
 * @returns {string}
 */
export function matchRowsHtml(records, filter, source, keep = false) {
  const target = filter === 'sarvel_only' ? 'woo-draft-check' : 'woo-update-check';
  const head = masterBox(target) +
    heads(['ردیف', 'SKU', 'نام کالا', 'وضعیت/ID', 'قیمت Sarvel←سایت (تومان)', 'قیمت سایت (تومان)', 'قیمت', 'موجودی Sarvel', 'موجودی سایت', 'موجودی']);
  const rows = records.map((x, i) => {
    const start = cells([fmt(i + 1), x.sku || '-']) + nameCell(x.name);
    const price = fmt(sarvelPriceForSite(x.price));
    if (x.state !== 'matched') {
      // The page's stock sits under its own column; the store's columns stay empty.
      return `<tr class="woo-missing">${checkbox('woo-draft-check', x, preTicked(x, source, keep))}${start}` +
        `${cells(['فقط در Sarvel', price])}<td colspan="2"></td>${cells([pageStockWord(x)])}<td colspan="2">آماده پیش‌نویس</td></tr>`;
    }
    const w = x.woo ?? {};
    const d = wooDifferences(x, source, keep);
    const id = (w.id ?? '-') + (w.kind === 'variation' ? ` (${VARIATION})` : '');
    return `<tr class="woo-match">${updateCell(x, preTicked(x, source, keep))}${start}` +
      cells([id, price, storePrice(w), outcomeOr(x, sameOrNot(d.rowPrice) + saleNote(x, source, keep)), pageStockWord(x),
        statusOfStock(w.stock_status), sameOrNot(d.stock) + stockNote(x, d.stock)]) +
      '</tr>';
  }).join('');
  return table(head, rows);
}
