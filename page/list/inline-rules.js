// The rules of the list's own editors, apart from the page: how a price field is read back and
// how each edit lands on its record. Pure.
import { rialsFromTyped, storedAmount } from '../shared/money.js';
import { AVAILABLE, UNAVAILABLE, stockOf } from '../shared/status.js';
import { PRICE_MARKING, markPriceChange } from '../shared/price-marks.js';

/**
 * The rials a list price field stands for. A field still showing exactly what the list drew for
 * the stored amount keeps that amount, also when a toman display shows a fraction that the field's
 * digits cannot carry; typing rewrites the field in ASCII digits, so it never matches the drawing.
 * @param {string} text the field's text
 * @param {*} stored the record's amount (missing counts as 0)
 * @param {number} multiplier rials per shown unit
 * @param {(rials: *) => string} money how the list draws an amount
 * @returns {number}
 */
export function inlineAmount(text, stored, multiplier, money) {
  if (text === money(stored)) return storedAmount(stored);
  return rialsFromTyped(text, multiplier);
}

/**
 * Sets the main price when it differs from the stored one (a missing price counts as 0): the old
 * one goes into `previousPrice`, the import's price-change mark is cleared and the time stamped.
 * @param {import('../shared/products.js').Product} record changed in place
 * @param {number} amount rials
 * @param {Date} now
 * @returns {boolean} whether the record changed
 */
export function setInlinePrice(record, amount, now) {
  const old = record.price;
  if (amount === storedAmount(old)) return false;
  record.price = amount;
  markPriceChange(record, old, PRICE_MARKING.rowEdit);
  record.updatedAt = now.toISOString();
  return true;
}

/**
 * Sets the site price when it differs; nothing else but the time changes.
 * @param {import('../shared/products.js').Product} record changed in place
 * @param {number} amount rials
 * @param {Date} now
 * @returns {boolean} whether the record changed
 */
export function setInlineSitePrice(record, amount, now) {
  if (amount === storedAmount(record.sitePrice)) return false;
  record.sitePrice = amount;
  record.updatedAt = now.toISOString();
  return true;
}

/**
 * Sets the status chosen in the list (any choice but "ناموجود" is available), with `stock` in step.
 * @param {import('../shared/products.js').Product} record changed in place
 * @param {string} choice the select's value
 * @param {Date} now
 * @returns {boolean} whether the record changed
 */
export function setInlineStatus(record, choice, now) {
  const status = choice === UNAVAILABLE ? UNAVAILABLE : AVAILABLE;
  if (status === record.status) return false;
  record.status = status;
  record.stock = stockOf(status);
  record.updatedAt = now.toISOString();
  return true;
}
