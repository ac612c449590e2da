// Text helpers shared by every part of the page. Pure: no DOM, so Node tests import them.

const ENTITIES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

/**
 * Makes a value safe inside markup, in element content and quoted attributes alike.
 * @param {*} value any value; null and undefined give empty text
 * @returns {string}
 */
export function esc(value) {
  if (value == null) return '';
  return String(value).replace(/[&<>"']/g, (c) => ENTITIES[c]);
}

// One formatter for every counter and amount: building it is the costly part.
const persianNumber = new Intl.NumberFormat('fa-IR');

/**
 * Formats a number with Persian digits, U+066C grouping and at most three fraction digits.
 * @param {*} value a number or numeric text; missing, empty, zero or NaN give the Persian zero
 * @returns {string}
 */
export function fmt(value) {
  return persianNumber.format(Number(value) || 0);
}

/**
 * The last-change stamp: local date and time in the Solar Hijri calendar, Persian digits.
 * @param {Date} [when]
 * @returns {string}
 */
export function stampText(when = new Date()) {
  return when.toLocaleString('fa-IR');
}
