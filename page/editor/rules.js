// The product editor's rules, apart from its dialog: the checks, how an amount is shown in a money
// field and read back, and how the form's values land on a record. Pure.
import { rialsFromTyped, sarvelPriceFormat, sarvelPriceRaw, wholeShownAmount } from '../shared/money.js';
import { stockOf } from '../shared/status.js';
import { PRICE_MARKING, markPriceChange } from '../shared/price-marks.js';

export const NAME_MISSING = 'نام کالا را وارد کنید.';
export const CATEGORY_MISSING = 'ابتدا یک دسته‌بندی ایجاد کنید.';

/** The six money fields: record key and the dialog's element id. */
export const MONEY_FIELDS = Object.freeze([
  ['price', 'ePrice'],
  ['discountPrice', 'eDiscountPrice'],
  ['sitePrice', 'eSitePrice'],
  ['purchasePrice', 'ePurchasePrice'],
  ['wholesalePrice', 'eWholesalePrice'],
  ['consumerPrice', 'eConsumerPrice'],
]);

/**
 * What the dialog holds.
 * @typedef {object} EditorForm
 * @property {string} sku
 * @property {string} name
 * @property {string} description
 * @property {string} category
 * @property {string} status
 * @property {string} url
 * @property {Record<string, string>} money each money key's digits, as the field holds them
 */

/**
 * The message that stops a save, or empty text when the form may be saved.
 * @param {EditorForm} form
 * @returns {string}
 */
export function formProblem(form) {
  if (!form.name.trim()) return NAME_MISSING;
  if (!form.category.trim()) return CATEGORY_MISSING;
  return '';
}

/**
 * The text a money field opens with: the stored amount in the shown unit, grouped. A toman display
 * of an amount that is no whole number of tomans shows the nearest one; `rialsFromField` keeps the
 * stored amount while the field still shows that text.
 * @param {*} rials a missing amount counts as 0
 * @param {number} multiplier rials per shown unit
 * @returns {string}
 */
export function fieldText(rials, multiplier) {
  return sarvelPriceFormat(String(wholeShownAmount(rials, multiplier)));
}

/**
 * The rials to store from a money field: its digits times the multiplier (0 when empty), except
 * that a field still showing the digits it was opened with keeps the stored amount exactly.
 * @param {string} text the field's text
 * @param {number} multiplier rials per shown unit
 * @param {*} stored the record's amount when the dialog opened (undefined for a new product)
 * @returns {number}
 */
export function rialsFromField(text, multiplier, stored) {
  const digits = sarvelPriceRaw(text);
  const kept = Number(stored);
  if (Number.isFinite(kept) && kept >= 0 && digits === sarvelPriceRaw(fieldText(stored, multiplier))) return kept;
  return rialsFromTyped(digits, multiplier);
}

/**
 * Writes the form onto the record, as a save does.
 * @param {import('../shared/products.js').Product} record the target, changed in place
 * @param {EditorForm} form
 * @param {object} how
 * @param {number} how.multiplier rials per shown unit
 * @param {Record<string, *>} how.opened the amounts the money fields were opened with
 * @param {boolean} how.isNew
 * @param {{name: string, data: string}|null} how.picture the picture chosen in this opening
 * @param {Date} how.now
 */
export function applyForm(record, form, { multiplier, opened, isNew, picture, now }) {
  const oldPrice = record.price;
  record.sku = form.sku.trim();
  record.name = form.name.trim();
  record.description = form.description.trim();
  record.category = form.category;
  for (const [key] of MONEY_FIELDS) record[key] = rialsFromField(form.money[key], multiplier, opened[key]);
  record.status = form.status;
  record.stock = stockOf(form.status);
  record.url = form.url.trim();
  if (picture) {
    record.imageName = picture.name;
    record.imageData = picture.data;
  }
  markPriceChange(record, oldPrice, PRICE_MARKING.editorSave);
  record.updatedAt = now.toISOString();
  record.isNew = isNew;
}
