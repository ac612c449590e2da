// Money: every stored amount is a whole number of rials; the shop may choose to see and type
// tomans (ten rials each), and the store prices in tomans. This module reads an amount from each
// form the page meets and converts between rials and the shown unit. No DOM access.
import { fmt } from './format.js';
import { appSettings } from './settings.js';
import { asciiDigits, persianDigits } from './digits.js';

export const RIALS_PER_TOMAN = 10;

/**
 * A stored amount (a record's price, a posted price) as a number; missing, empty, unreadable or
 * infinite gives 0.
 * @param {unknown} value
 * @returns {number}
 */
export function storedAmount(value) {
  const n = Number(value ?? 0);
  return Number.isFinite(n) ? n : 0;
}

/**
 * A store price as a number: commas removed, anything that is not a finite number gives 0
 * (Persian digits included, as the store never writes them).
 * @param {unknown} value
 * @returns {number}
 */
export function normPrice(value) {
  const n = Number(String(value ?? '').replaceAll(',', ''));
  return Number.isFinite(n) ? n : 0;
}

// A plain decimal: ASCII digits, optional sign, point and exponent.
const DECIMAL = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:e[+-]?\d+)?$/i;

/**
 * A spreadsheet cell as a number: Persian and Arabic-Indic digits read as the digits they are,
 * the Persian decimal mark «٫» as the point; thousands separators ("," "،" "٬") and white space
 * are dropped; what is then no plain decimal number, negative or not finite gives 0. Fractions
 * stay. A price typed in Persian digits was once read as 0, and the import wiped the price.
 * @param {unknown} text
 * @returns {number}
 */
export function sheetNumber(text) {
  const t = asciiDigits(String(text ?? '')).replace(/[,،٬\s]/g, '').replace('٫', '.');
  if (!DECIMAL.test(t)) return 0;
  const n = Number(t);
  return Number.isFinite(n) && n > 0 ? n : 0;
}

/**
 * The digits of typed text in their order, Persian digits made ASCII; everything else (group
 * separators, spaces, letters, signs, decimal marks) is dropped.
 * @param {*} text a missing value gives empty text
 * @returns {string}
 */
export function sarvelPriceRaw(text) {
  return asciiDigits(String(text ?? '').replace(/[^0-9\u06f0-\u06f9\u0660-\u0669]/g, ''));
}

/**
 * The digits of the text as a person reads them in a money field: Persian digits with «٬» before
 * every complete group of three from the right, never at the front; leading zeros stay
 * (0001234 gives ۰٬۰۰۱٬۲۳۴). sarvelPriceRaw reads it back.
 * @param {*} text
 * @returns {string}
 */
export function sarvelPriceFormat(text) {
  return persianDigits(sarvelPriceRaw(text).replace(/\B(?=(\d{3})+$)/g, '\u066c'));
}

/**
 * The input rule of a money field: an input event rewrites the field's text formatted.
 * @param {Event} event
 */
export function formatPriceOnInput(event) {
  event.target.value = sarvelPriceFormat(event.target.value);
}

/**
 * Rials per shown unit.
 * @param {unknown} currency "toman", or anything else for rials
 * @returns {number} 10 for tomans, 1 for rials
 */
export function rialsPerUnit(currency) {
  return currency === 'toman' ? RIALS_PER_TOMAN : 1;
}

/** @returns {number} rials per unit the shop chose: 10 for tomans, 1 for rials */
export function currencyMultiplier() {
  return rialsPerUnit(appSettings.currency);
}

/** @returns {string} the unit in which money is shown and typed: "تومان" or "ریال" */
export function currencyLabel() {
  return currencyMultiplier() === RIALS_PER_TOMAN ? 'تومان' : 'ریال';
}

/**
 * A stored amount in the unit, unrounded (12345 rials are 1234.5 tomans).
 * @param {unknown} rials
 * @param {unknown} currency
 * @returns {number}
 */
export function shownAmount(rials, currency) {
  return storedAmount(rials) / rialsPerUnit(currency);
}

/**
 * An amount in the chosen unit, unrounded, in Persian digits (12345 rials show as 1,234.5 tomans).
 * @param {number|string|null|undefined} rials a missing or empty amount counts as 0
 * @returns {string}
 */
export function displayMoney(rials) {
  return fmt(shownAmount(rials, appSettings.currency));
}

/**
 * A stored amount as the nearest whole number of shown units, never below 0.
 * @param {unknown} rials
 * @param {number} multiplier rials per shown unit
 * @returns {number}
 */
export function wholeShownAmount(rials, multiplier) {
  return Math.round(Math.max(0, storedAmount(rials)) / multiplier);
}

/**
 * The rials that typed text stands for: its digits (0 when there are none) times the multiplier,
 * rounded to a whole number.
 * @param {*} text
 * @param {number} multiplier rials per shown unit
 * @returns {number}
 */
export function rialsFromTyped(text, multiplier) {
  return Math.round(Number(sarvelPriceRaw(text) || 0) * multiplier);
}

/**
 * Rials to the store's whole tomans, a half rounded upwards (12,345 → 1,235).
 * @param {unknown} value
 * @returns {number}
 */
export function sarvelPriceForSite(value) {
  return Math.round(normPrice(value) / RIALS_PER_TOMAN);
}
