// Store names as the store means them: WooCommerce keeps a product's name as HTML, so what a
// person reads is its text, tags left out and character references read. No DOM access.

const NAMED = {
  amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", nbsp: '\u00a0', zwnj: '\u200c', zwj: '\u200d',
  ndash: '–', mdash: '—', hellip: '…', laquo: '«', raquo: '»', times: '×',
};

/**
 * The text of a store name: tags dropped, then `&amp;`, `&#1605;`, `&#x645;` and the like read.
 * A reference it does not know stays as it stands.
 * @param {unknown} html
 * @returns {string}
 */
export function storeText(html) {
  return String(html ?? '')
    .replace(/<[^>]*>/g, '')
    .replace(/&(#[0-9]+|#x[0-9a-f]+|[a-z]+);/gi, (whole, ref) => {
      if (ref[0] !== '#') return NAMED[ref] ?? whole;
      const code = ref[1] === 'x' || ref[1] === 'X' ? parseInt(ref.slice(2), 16) : Number(ref.slice(1));
      return code > 0 && code <= 0x10ffff ? String.fromCodePoint(code) : whole;
    });
}

/**
 * A site item's name as the list shows it: a variation, which the store names by its attributes
 * alone, is named "<parent> – <attributes>" when its parent is known.
 * @param {{name?: unknown, kind?: string, parent_id?: unknown}} item
 * @param {Map<number, unknown>} parents the store's names by product id
 * @returns {string}
 */
export function siteName(item, parents) {
  const own = storeText(item.name);
  if (item.kind !== 'variation') return own;
  const parent = storeText(parents.get(Number(item.parent_id)) ?? '');
  return parent && !own.startsWith(parent) ? `${parent} – ${own}` : own;
}
