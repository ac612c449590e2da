// The page's own SKU key, for counting and filtering what the store holds (the server alone
// decides matches). No DOM access.

const INVISIBLE = /[\u200C\u200D\u200E\u200F\uFEFF]/g;
const PERSIAN_DIGITS = /[\u06F0-\u06F9]/g;
const ARABIC_DIGITS = /[\u0660-\u0669]/g;
const DASHES = /[\u2013\u2014\u2212]/g;

/**
 * The page SKU key: trimmed, lower case, direction and joiner marks removed, Persian and
 * Arabic-Indic digits made ASCII, dash variants made "-".
 * @param {unknown} value
 * @returns {string}
 */
export function normalizeSkuForMatch(value) {
  if (!value) return '';
  return String(value)
    .trim()
    .toLowerCase()
    .replace(INVISIBLE, '')
    .replace(PERSIAN_DIGITS, (d) => String(d.charCodeAt(0) - 0x06f0))
    .replace(ARABIC_DIGITS, (d) => String(d.charCodeAt(0) - 0x0660))
    .replace(DASHES, '-');
}

/**
 * The non-empty keys of a list of records' SKUs.
 * @param {Array<{sku?: unknown}>} records
 * @returns {Set<string>}
 */
export function skuKeys(records) {
  const keys = new Set();
  for (const r of records) {
    const key = normalizeSkuForMatch(r.sku);
    if (key) keys.add(key);
  }
  return keys;
}

/**
 * What a full scan shows: keys on both sides, only in the page, only in the store; equal keys
 * count once.
 * @param {object[]} products
 * @param {object[]} siteItems
 * @returns {{common: number, pageOnly: number, siteOnly: number}}
 */
export function scanCounts(products, siteItems) {
  const page = skuKeys(products);
  const site = skuKeys(siteItems);
  let common = 0;
  for (const key of page) if (site.has(key)) common += 1;
  return { common, pageOnly: page.size - common, siteOnly: site.size - common };
}
