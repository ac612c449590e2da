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
 * A variation's chosen options, in the store's order, joined as Persian lists are; an attribute
 * the variation leaves open ("any") has no option and is left out.
 * @param {unknown} attributes the variation's "attributes": objects with an "option"
 * @returns {string} empty when there are none
 */
function optionsText(attributes) {
  if (!Array.isArray(attributes)) return '';
  return attributes.map((a) => storeText(a?.option).trim()).filter(Boolean).join('، ');
}

/**
 * A site item's name as the list shows it: a variation is named "<parent> – <options>" when its
 * parent is known. The store names a variation after its parent and options only while it has
 * fewer than three, and sometimes by its options alone, so its options are read when it has them,
 * its own name otherwise.
 * @param {{name?: unknown, kind?: string, parent_id?: unknown, attributes?: unknown}} item
 * @param {Map<number, {name?: unknown}>} parents the store's products by id (see storeParents)
 * @returns {string}
 */
export function siteName(item, parents) {
  const own = storeText(item.name);
  if (item.kind !== 'variation') return own;
  const parent = storeText(parents.get(Number(item.parent_id))?.name);
  const options = optionsText(item.attributes);
  if (parent && options) return `${parent} – ${options}`;
  return parent && !own.startsWith(parent) ? `${parent} – ${own}` : own;
}

/**
 * The store's products by id, where a variation's product is looked up.
 * @param {Array<{id?: unknown, kind?: string}>} all every site item of the scan
 * @returns {Map<number, object>}
 */
export function storeParents(all) {
  return new Map(all.filter((s) => s.kind !== 'variation').map((s) => [Number(s.id), s]));
}
