// Persian (U+06F0 to U+06F9) and Arabic-Indic (U+0660 to U+0669) digits read as the ASCII digits
// they stand for: the page folds them here and nowhere else. No DOM access.

const DIGIT_FORMS = /[\u06f0-\u06f9\u0660-\u0669]/g;

/**
 * The text with every Persian and Arabic-Indic digit made ASCII; everything else stays.
 * @param {string} text
 * @returns {string}
 */
export function asciiDigits(text) {
  // Both digit forms start at a code point ending in 0 (U+06F0, U+0660).
  return text.replace(DIGIT_FORMS, (d) => String(d.charCodeAt(0) % 16));
}
