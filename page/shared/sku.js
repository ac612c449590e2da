// The page's SKU key, for counting and filtering what the store holds (the server alone decides
// matches). It is the server's key: the table of SKU cases that both test suites read keeps the two
// alike. The spreadsheet import compares SKUs by its own rules. No DOM access.
import { asciiDigits } from './digits.js';

const MARKS = /[\u200C\u200D\u200E\u200F\uFEFF]/g;
const DASHES = /[\u2013\u2014\u2212]/g;

/**
 * The SKU key: trimmed, joiners and direction marks removed, trimmed again (a space that a mark
 * kept from the end goes too), lower case, Persian and Arabic-Indic digits made ASCII, dash
 * variants made "-".
 * @param {unknown} value
 * @returns {string}
 */
export function skuKey(value) {
  if (!value) return '';
  return asciiDigits(String(value).trim().replace(MARKS, '').trim().toLowerCase()).replace(DASHES, '-');
}

/**
 * The non-empty keys of a list of records' SKUs.
 * @param {Array<{sku?: unknown}>} records
 * @returns {Set<string>}
 */
export function skuKeys(records) {
  const keys = new Set();
  for (const r of records) {
    const key = skuKey(r.sku);
    if (key) keys.add(key);
  }
  return keys;
}
