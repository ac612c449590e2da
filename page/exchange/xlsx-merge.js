// Merges the rows of an imported sheet into the product list: each named row updates the
// product with its SKU, else the product with its name, else becomes a new product. Also the
// reading of status cells. No DOM access.
import { nextId } from '../shared/products.js';
import { NO_CATEGORY_HEADING } from '../shared/categories.js';
import { sheetNumber } from '../shared/money.js';
import { AVAILABLE, UNAVAILABLE, stockOf } from '../shared/status.js';
import { normHeader } from './xlsx-columns.js';
import { fmt } from '../shared/format.js';

const UNAVAILABLE_WORDS = ['0', 'false', '2'];

/**
 * A cell's value as text, with surrounding white space removed; a missing value gives empty
 * text. Dates and numbers stay as the digits that the file holds.
 * @param {unknown} v
 * @returns {string}
 */
export function excelSerialToText(v) {
  return v == null ? '' : String(v).trim();
}

/**
 * A status cell as "موجود" or "ناموجود". An empty cell, or one that holds a formula's text,
 * defers to the status code of column B (2 unavailable, 1 available). "ناموجود" anywhere in
 * the text, or exactly "0", "false" or "2", means unavailable; anything else available.
 * @param {unknown} cell the status cell's text
 * @param {unknown} code the row's column B
 * @returns {'موجود'|'ناموجود'}
 */
export function readStatus(cell, code) {
  let s = normHeader(cell);
  if (s === '' || s.startsWith('=')) {
    const n = sheetNumber(code);
    if (n === 2) s = UNAVAILABLE;
    else if (n === 1) s = AVAILABLE;
  }
  return s.includes(UNAVAILABLE) || UNAVAILABLE_WORDS.includes(s) ? UNAVAILABLE : AVAILABLE;
}

/**
 * The products under each normalised value of one field, in list order, kept up to date while
 * the merge changes names and SKUs. An empty key finds nothing, so a cell of joiners alone
 * never lands on a product that has no SKU or name. Each product's key is kept, so a row that
 * leaves it as it was costs no normalising and no moving.
 */
class KeyIndex {
  constructor(field, position) {
    this.field = field;
    this.position = position;
    this.lists = new Map();
    this.keys = new Map();
  }

  all(key) {
    return (key && this.lists.get(key)) || [];
  }

  first(key) {
    return this.all(key)[0];
  }

  /**
   * Files the product under `key`, the normalised value of its field, in list order, and takes it
   * from under the key it had.
   */
  file(p, key = normHeader(p[this.field])) {
    const was = this.keys.get(p);
    if (was === key) return;
    this.keys.set(p, key);
    const old = was && this.lists.get(was);
    if (old) {
      old.splice(old.indexOf(p), 1);
      if (!old.length) this.lists.delete(was);
    }
    if (!key) return;
    const list = this.lists.get(key);
    if (!list) {
      this.lists.set(key, [p]);
      return;
    }
    let i = list.length;
    while (i > 0 && this.position.get(list[i - 1]) > this.position.get(p)) i--;
    list.splice(i, 0, p);
  }
}

/**
 * In the exported workbook, a category heading row holds its text in column A and nothing else.
 * @param {string[]} row
 */
function isHeadingRow(row) {
  return excelSerialToText(row[0]) !== '' && row.every((c, col) => col === 0 || excelSerialToText(c) === '');
}

/** Sets the status and the `stock` that mirrors it. */
function setStatus(p, status) {
  p.status = status;
  p.stock = stockOf(status);
}

/**
 * The product for a row of the exported workbook. That workbook lists every product once, so
 * products that share a SKU come back as several rows with it: a row goes to a product with
 * its SKU and name, else to one with its SKU, else to one with its name, never to a product
 * that an earlier row of the file took.
 * @param {object[]} withSku products under the row's SKU, in list order
 * @param {object[]} withName products under the row's name, in list order
 * @param {string} name the row's name
 * @param {Set<object>} claimed products that earlier rows took
 */
function exportedMatch(withSku, withName, name, claimed) {
  const free = withSku.filter((q) => !claimed.has(q));
  return free.find((q) => normHeader(q.name) === normHeader(name)) ?? free[0] ?? withName.find((q) => !claimed.has(q));
}

/**
 * Whether a row may take by name a product that its SKU did not find. A row with a SKU of its own
 * never takes a product that an earlier row of the file made, or gave a SKU (a SKU other than the
 * row's, or the SKU look-up would have found it): two models that share a name in a supplier's
 * list (one model in two colours) stay two products.
 * @param {object} p a product under the row's name
 * @param {string} sku the row's SKU
 * @param {Set<object>} madeOrCoded products that earlier rows made or gave a SKU
 */
function takesByName(p, sku, madeOrCoded) {
  return !sku || !madeOrCoded.has(p);
}

/**
 * Writes one row's fields onto its product.
 * @param {import('../shared/products.js').Product} p
 * @param {{ name: string, sku: string, row: string[], link: string }} values the row's name and SKU
 *   (already read), its cells and its link text or hyperlink target
 * @param {import('./xlsx-columns.js').ColumnMap} map
 */
function fill(p, { name, sku, row, link }, map) {
  const text = (col) => (col < 0 ? '' : excelSerialToText(row[col]));
  const filled = (col) => col >= 0 && row[col] != null && row[col] !== '';
  const exported = map.layout === 'exported';
  p.name = name;
  p.sku = sku || p.sku || '';
  if (map.description >= 0) p.description = text(map.description);
  const category = text(map.category);
  // The exported workbook files a product without a category under the no-category heading.
  if (!(exported && category === NO_CATEGORY_HEADING)) p.category = category || p.category || NO_CATEGORY_HEADING;
  if (filled(map.price)) p.price = sheetNumber(row[map.price]);
  if (filled(map.discountPrice)) p.discountPrice = sheetNumber(row[map.discountPrice]);
  for (const field of ['purchasePrice', 'wholesalePrice', 'consumerPrice']) {
    if (filled(map[field])) p[field] = sheetNumber(row[map[field]]);
  }
  if (link) p.url = link;
  // The exported workbook writes a product without a status as an empty cell.
  if (map.status < 0) setStatus(p, p.status || AVAILABLE);
  else if (!(exported && !text(map.status))) setStatus(p, readStatus(row[map.status], row[1]));
}

/**
 * Merges the sheet's data rows into a copy of the product list. A row without a name is
 * skipped; otherwise it updates the first product whose SKU matches the row's (compared through
 * {@link normHeader}), failing that the first whose name matches and that the row may take by
 * name ({@link takesByName}), failing that a new product appended with the next id. So a
 * product named twice in one file is made by the first row and updated by the second. Fields without a column, and empty price or link cells, keep the
 * product's values; an empty SKU cell never erases a stored SKU. The exported workbook is
 * matched row by product ({@link exportedMatch}) and its heading rows are passed over.
 * @param {import('../shared/products.js').Product[]} products not changed
 * @param {import('./xlsx-read.js').Sheet} sheet
 * @param {import('./xlsx-columns.js').ColumnMap} map
 * @returns {{ products: import('../shared/products.js').Product[], added: number, updated: number, skipped: number }}
 *   the merged list, of copies of every record, and the counts of the import summary
 */
export function mergeRows(products, sheet, map) {
  const list = products.map((p) => ({ ...p }));
  const position = new Map(list.map((p, i) => [p, i]));
  const bySku = new KeyIndex('sku', position);
  const byName = new KeyIndex('name', position);
  for (const p of list) {
    bySku.file(p);
    byName.file(p);
  }
  let id = nextId(list);
  const counts = { added: 0, updated: 0, skipped: 0 };
  const claimed = new Set();
  const madeOrCoded = new Set();
  for (let k = map.start; k < sheet.rows.length; k++) {
    const row = sheet.rows[k];
    if (map.layout === 'exported' && isHeadingRow(row)) continue;
    const name = map.name < 0 ? '' : excelSerialToText(row[map.name]);
    if (!name) {
      counts.skipped++;
      continue;
    }
    const sku = map.sku < 0 ? '' : excelSerialToText(row[map.sku]);
    const skuKey = normHeader(sku);
    const nameKey = normHeader(name);
    let p = map.layout === 'exported'
      ? exportedMatch(bySku.all(skuKey), byName.all(nameKey), name, claimed)
      : (sku && bySku.first(skuKey)) || byName.all(nameKey).find((q) => takesByName(q, sku, madeOrCoded));
    if (p) {
      counts.updated++;
    } else {
      p = { id: id++, imageName: '', imageData: '' };
      madeOrCoded.add(p);
      position.set(p, list.length);
      list.push(p);
      counts.added++;
    }
    claimed.add(p);
    const link = map.link < 0 ? '' : excelSerialToText(map.layout === 'exported' ? sheet.links[k]?.[map.link] : row[map.link]);
    fill(p, { name, sku, row, link }, map);
    // The row gave the product its name, and its SKU when the row has one.
    byName.file(p, nameKey);
    if (sku) {
      madeOrCoded.add(p);
      bySku.file(p, skuKey);
    }
  }
  return { products: list, ...counts };
}

/**
 * The import summary's alert text.
 * @param {{ added: number, updated: number, skipped: number }} counts
 * @returns {string}
 */
export function summaryText({ added, updated, skipped }) {
  return ['ورود اطلاعات انجام شد.', `کالای جدید: ${fmt(added)}`, `به‌روزرسانی: ${fmt(updated)}`, `ردیف ردشده: ${fmt(skipped)}`].join('\n');
}
