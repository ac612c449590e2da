// Links to a product's page: every link the page draws is an http or https address.
import { esc } from './format.js';

const HAS_SCHEME = /^https?:\/\//i;

/**
 * The link address of a record's `url`: trimmed; without "http://" or "https://" it gets
 * "https://" in front, after one leading "//" is removed.
 * @param {*} url
 * @returns {string} empty for an empty, blank or missing address
 */
export function normalizedUrl(url) {
  const text = String(url ?? '').trim();
  if (!text || HAS_SCHEME.test(text)) return text;
  return 'https://' + text.replace(/^\/\//, '');
}

/**
 * The markup wrapped in a link to the record's address, opening in a new tab; unchanged when the
 * record has no address.
 * @param {{url?: string}} record
 * @param {string} markup already safe for markup
 * @param {string} [className]
 * @returns {string}
 */
export function linkWrap(record, markup, className = '') {
  const href = normalizedUrl(record.url);
  if (!href) return markup;
  return `<a class="${esc(className)}" href="${esc(href)}" target="_blank" rel="noopener">${markup}</a>`;
}
