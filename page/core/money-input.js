// Price entry: what the user types into a money field is reduced to its digits and shown grouped
// by thousands while typing. Serves the editor's six money fields and the list's price fields.

const PERSIAN_ZERO = 0x06f0;

/**
 * The digits of the text in their order, Persian digits made ASCII; everything else (group
 * separators, spaces, letters, signs, decimal marks) is dropped.
 * @param {*} text a missing value gives empty text
 * @returns {string}
 */
export function sarvelPriceRaw(text) {
  return String(text ?? '').replace(/[^0-9\u06f0-\u06f9]/g, '')
    .replace(/[\u06f0-\u06f9]/g, (d) => String(d.charCodeAt(0) - PERSIAN_ZERO));
}

/**
 * The digits of the text with a comma before every complete group of three from the right, never
 * at the front; leading zeros stay (0001234 gives 0,001,234).
 * @param {*} text
 * @returns {string}
 */
export function sarvelPriceFormat(text) {
  return sarvelPriceRaw(text).replace(/\B(?=(\d{3})+$)/g, ',');
}

/**
 * The input rule of a money field: an input event rewrites the field's text formatted.
 * @param {Event} event
 */
export function formatPriceOnInput(event) {
  event.target.value = sarvelPriceFormat(event.target.value);
}
