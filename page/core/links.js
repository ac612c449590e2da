// Temporary stand-in for the list view's link address, as the list will define it; the list's
// own module replaces this file whole.

/**
 * The link address of a record's `url`: trimmed; empty stays empty; anything that does not
 * begin with "http://" or "https://" (any letter case) gets "https://" in front, after one
 * leading "//" is dropped. So every address is http or https.
 * @param {*} url
 * @returns {string}
 */
export function normalizedUrl(url) {
  const text = String(url ?? '').trim();
  if (!text) return '';
  if (/^https?:\/\//i.test(text)) return text;
  return 'https://' + text.replace(/^\/\//, '');
}

