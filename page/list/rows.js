// The list's body: a header row before every run of one category, then one row per product with
// its inline editors. Pure: every value from a record passes through `esc`.
import { esc, fmt } from '../shared/format.js';
import { linkWrap } from '../shared/links.js';
import { headingOf, headingTotals } from './rules.js';
import { AVAILABLE, UNAVAILABLE } from '../shared/status.js';

const COLUMNS = 9;

/** The body's only row when nothing is shown. */
export const EMPTY_ROW = `<tr><td class="empty" colspan="${COLUMNS}">کالایی یافت نشد.</td></tr>`;

/** The row of a list that holds no product yet: it points at the two ways to start one. */
export const START_ROW = `<tr><td class="empty" colspan="${COLUMNS}">`
  + 'هنوز کالایی ندارید؛ با «+ محصول جدید» کالا بیفزایید یا با «ورود از Excel» فهرست خود را بیاورید.</td></tr>';

/**
 * One entry of the drawn list.
 * @typedef {{heading: string, total: number} | {product: import('../shared/products.js').Product, number: number}} ListEntry
 */

/**
 * The rows to draw, in order: a heading entry whenever the category differs from the previous
 * product's (the heading's total counts the whole list, not the run), then the product with its
 * running number from 1.
 * @param {import('../shared/products.js').Product[]} list
 * @returns {ListEntry[]}
 */
export function listEntries(list) {
  const totals = headingTotals(list);
  const entries = [];
  let previous = null;
  list.forEach((product, i) => {
    const heading = headingOf(product);
    if (heading !== previous) entries.push({ heading, total: totals.get(heading) });
    previous = heading;
    entries.push({ product, number: i + 1 });
  });
  return entries;
}

/** How many entries of the list one block holds: a block is drawn whole or stood in for. */
export const BLOCK_SIZE = 50;

/**
 * The list's entries cut into blocks of `BLOCK_SIZE`.
 * @param {ListEntry[]} entries
 * @returns {ListEntry[][]}
 */
export function listBlocks(entries) {
  const blocks = [];
  for (let i = 0; i < entries.length; i += BLOCK_SIZE) blocks.push(entries.slice(i, i + BLOCK_SIZE));
  return blocks;
}

/** How many entries' texts the row standing in for a block keeps together in one box. */
export const FIND_GROUP = 5;

/**
 * The row that stands in for a block not yet drawn: as tall as the block's rows are reckoned to
 * be, holding each entry's text (a heading, or a product's name and SKU), a line each, in boxes of
 * `FIND_GROUP` entries that the browser's find-in-page searches and reveals, so that the page can
 * draw the block then and show the found group's rows. Plain text in few boxes is what keeps the
 * stand-ins of thousands of products quick to build.
 * @param {ListEntry[]} block
 * @returns {string}
 */
export function standInRow(block) {
  const texts = block.map((entry) => (entry.product
    ? `${esc(entry.product.name)} ${esc(entry.product.sku)}` : esc(entry.heading)));
  const groups = [];
  for (let i = 0; i < texts.length; i += FIND_GROUP) {
    groups.push(`<div hidden="until-found">${texts.slice(i, i + FIND_GROUP).join('\n')}</div>`);
  }
  const products = block.filter((entry) => entry.product).length;
  return `<tr class="stand-in" style="--rows:${products};--headings:${block.length - products}">`
    + `<td colspan="${COLUMNS}">${groups.join('')}</td></tr>`;
}

/**
 * A category header row.
 * @param {string} heading
 * @param {number} total
 * @returns {string}
 */
export function headingRow(heading, total) {
  return `<tr class="category-row"><td colspan="${COLUMNS}">${esc(heading)} `
    + `<span class="cat-count">(${fmt(total)} کالا)</span></td></tr>`;
}

// The picture's data stays out of the markup: parsing and decoding every picture of a long list
// before the first drawing is what kept it blank. The list gives the picture its source once the
// row comes into view, reading it from the store then if the list was drawn without it.
/** The box a product without a picture shows, and one whose picture does not open. */
export const NO_PICTURE = '<div class="placeholder">بدون عکس</div>';

function picture(p) {
  const inner = p.imageData ? `<img class="thumb" alt="${esc(p.name)}">` : NO_PICTURE;
  return linkWrap(p, inner);
}

function statusSelect(p, id) {
  const available = p.status === AVAILABLE;
  return `<select class="inline-status ${available ? 'ok' : 'no'}" data-id="${id}">`
    + `<option${available ? ' selected' : ''}>${AVAILABLE}</option>`
    + `<option${available ? '' : ' selected'}>${UNAVAILABLE}</option></select>`;
}

/**
 * The record's fields that its row shows: two records with equal values draw equal rows.
 * @param {import('../shared/products.js').Product} p
 * @returns {unknown[]}
 */
export function rowFields(p) {
  return [p.id, p.imageData, p.name, p.url, p.sku, p.description, p.price, p.priceChangedInBatch, p.sitePrice, p.status];
}

/**
 * One product's row. The text area's content starts with a line break because the parser drops
 * one there, so a description that starts with a line break keeps it.
 * @param {import('../shared/products.js').Product} p
 * @param {number} number its running number
 * @param {(rials: *) => string} money how an amount is shown
 * @returns {string}
 */
export function productRow(p, number, money) {
  const id = esc(p.id);
  const tag = p.priceChangedInBatch === true ? '<span class="price-change-tag">تغییر قیمت</span>' : '';
  return `<tr><td>${fmt(number)}</td>`
    + `<td>${picture(p)}</td>`
    + `<td>${esc(p.sku)}</td>`
    + `<td class="name">${linkWrap(p, esc(p.name), 'product-link')}</td>`
    + `<td><textarea class="inline-desc" data-id="${id}" placeholder="توضیحات کالا را وارد کنید...">\n${esc(p.description)}</textarea></td>`
    + `<td class="inline-price-cell"><input class="inline-price" data-id="${id}" inputmode="numeric" autocomplete="off" value="${esc(money(p.price))}">${tag}</td>`
    + `<td><input class="inline-site-price" data-id="${id}" inputmode="numeric" autocomplete="off" value="${esc(money(p.sitePrice))}"></td>`
    + `<td>${statusSelect(p, id)}</td>`
    + `<td class="row-actions"><button data-edit="${id}">ویرایش</button>`
    + `<button class="danger" data-remove="${id}">حذف</button></td></tr>`;
}
