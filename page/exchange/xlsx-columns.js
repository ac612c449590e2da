// Where each product field sits in an imported sheet: the header row found among the first
// rows, the older layout without headers, and the workbook that this page exports itself.
// No DOM access.
import { EXPORT_COLUMNS, EXPORT_HEADERS } from './xlsx-export.js';

export const NO_LAYOUT = 'ساختار ستون‌ها شناسایی نشد. فایل باید دارای ستون نام کالا باشد یا با ساختار قالب ورودی سازگار باشد.';

const HEADER_SEARCH_ROWS = 20;
const LEGACY_SEARCH_ROWS = 8;

/**
 * Text as headers, SKUs, names and status words are compared: zero-width non-joiners,
 * right-to-left marks and byte-order marks become spaces, runs of white space one space,
 * trimmed, lower case. A missing value gives empty text.
 * @param {unknown} s
 * @returns {string}
 */
export function normHeader(s) {
  return String(s ?? '').replace(/[\u200C\u200F\uFEFF]/g, ' ').replace(/\s+/g, ' ').trim().toLowerCase();
}

/**
 * Header texts that name each field. A header names the field when its normalised text holds
 * any one of them; the variants are not normalised themselves.
 */
export const HEADER_VARIANTS = Object.freeze({
  name: ['نام کالا', 'نام محصول', 'عنوان محصول', 'محصول', 'کالا', 'شرح کالا', 'نام'],
  sku: ['کد کالا', 'مدل کالا', 'مدل', 'sku', 'کد'],
  description: ['توضیحات', 'شرح', 'شرح کالا', 'مشخصات', 'description'],
  category: ['دسته بندی', 'دستهبندی', 'دسته', 'گروه', 'گروه کالا'],
  price: ['قیمت فروش', 'قیمت مصرف کننده', 'قیمت مصرف', 'قیمت همکاری', 'قیمت'],
  discountPrice: ['قیمت تخفیف دار', 'قیمت تخفیفدار', 'قیمت تخفیف', 'تخفیف دار', 'قیمت ویژه'],
  status: ['وضعیت موجودی', 'وضعیت', 'موجودی', 'موجود'],
  link: ['لینک محصول', 'لینک', 'url', 'آدرس'],
  purchasePrice: ['قیمت خرید'],
  wholesalePrice: ['قیمت همکاری'],
  consumerPrice: ['قیمت مصرف کننده', 'قیمت مصرفکننده'],
});

/** The fields that only a header names: the older layout and the exported workbook have none. */
const HEADER_ONLY = Object.freeze({ purchasePrice: -1, wholesalePrice: -1, consumerPrice: -1 });

/**
 * The field's column: the leftmost header that is exactly one of the variants, else the leftmost
 * whose normalised text holds any of them. The exact pass comes first because common sheets put
 * "کد کالا" left of "نام کالا" or "قیمت خرید" left of "قیمت فروش": by containment alone the name
 * would be read from the code column and the price from the purchase price, renaming and
 * repricing every product.
 * @param {string[]} headers a sparse row of header texts
 * @param {string[]} variants
 * @returns {number} the column index, or -1
 */
export function pickCol(headers, variants) {
  const texts = Array.from(headers, (h) => normHeader(h));
  const exact = texts.findIndex((h) => variants.includes(h));
  if (exact >= 0) return exact;
  return texts.findIndex((h) => variants.some((v) => h.includes(v)));
}

/**
 * A row's cells from column A to its last cell, one space between neighbours, normalised.
 * @param {string[]} row
 */
function rowText(row) {
  return normHeader(Array.from(row, (c) => c ?? '').join(' '));
}

/**
 * The header row: the first of the first 20 rows whose text holds "نام" together with one of
 * "قیمت", "مدل" or "محصول".
 * @param {string[][]} rows
 * @returns {number} its index, or -1
 */
export function findHeaderRow(rows) {
  const end = Math.min(rows.length, HEADER_SEARCH_ROWS);
  for (let k = 0; k < end; k++) {
    const text = rowText(rows[k]);
    if (text.includes('نام') && ['قیمت', 'مدل', 'محصول'].some((w) => text.includes(w))) return k;
  }
  return -1;
}

/**
 * Where the fields are: a column index per field (-1 where the sheet has none) and the index
 * of the first data row. `layout` tells how the sheet was read:
 * - "header": columns picked by their header texts;
 * - "exported": the workbook that this page exports, read by its own columns: its link cell
 *   carries the address only as a hyperlink, its category heading rows are no products, and its
 *   caption for products without a category stands for no category;
 * - "legacy": the older layout without headers (A status, B status code, C price, D name,
 *   E category, F link).
 * @typedef {{ layout: 'header'|'exported'|'legacy', start: number, name: number, sku: number,
 *   description: number, category: number, price: number, discountPrice: number, status: number,
 *   link: number, purchasePrice: number, wholesalePrice: number, consumerPrice: number }} ColumnMap
 */

/**
 * @param {string[][]} rows the sheet's grid
 * @returns {ColumnMap}
 * @throws {Error} {@link NO_LAYOUT} when there is neither a header row nor the older layout
 */
export function mapColumns(rows) {
  const h = findHeaderRow(rows);
  if (h >= 0 && isExportedHeader(rows[h])) return exportedMap(h + 1);
  if (h >= 0) {
    const map = { layout: 'header', start: h + 1 };
    for (const [field, variants] of Object.entries(HEADER_VARIANTS)) map[field] = pickCol(rows[h], variants);
    return map;
  }
  if (rows.slice(0, LEGACY_SEARCH_ROWS).some((row) => [3, 4, 5].every((c) => String(row[c] ?? '').trim()))) {
    return {
      layout: 'legacy', start: 0, name: 3, sku: -1, description: -1, category: 4, price: 2, discountPrice: -1, status: 0, link: 5,
      ...HEADER_ONLY,
    };
  }
  throw new Error(NO_LAYOUT);
}

// The exported header row, as compared: a program that saved the workbook again may have
// changed nothing else but spacing or joiners.
const EXPORTED = EXPORT_HEADERS.map(normHeader);

/** Whether the header row begins with the exported workbook's eight headers, A to H. */
function isExportedHeader(row) {
  return EXPORTED.every((header, i) => normHeader(row[i]) === header);
}

function exportedMap(start) {
  const col = (key) => EXPORT_COLUMNS.findIndex((c) => c.key === key);
  return {
    layout: 'exported',
    start,
    name: col('name'),
    sku: col('sku'),
    description: col('description'),
    category: col('category'),
    price: col('price'),
    discountPrice: -1,
    status: col('status'),
    link: col('url'),
    ...HEADER_ONLY,
  };
}
