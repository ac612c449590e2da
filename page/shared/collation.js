// The browser's order for Persian ("fa" collation), and each text's place in it. Collating the
// same names again on every sort was most of a search keystroke's time in a long list; a sort by
// places compares numbers. Texts that the collation holds equal (it ignores a zero-width
// non-joiner, for one) share a place, so a stable sort by places orders exactly as a sort by the
// collation.

// Built once: constructing a collator is the costly part of a comparison.
const faOrder = new Intl.Collator('fa');

/** Compares two texts in the browser's order for Persian. */
export const faCompare = faOrder.compare;

/** @type {Map<string, number>} the places of the texts worked out last */
let places = new Map();

const text = (value) => String(value ?? '');

/** Works out the places of these texts, forgetting those of earlier ones. */
function placeAll(texts) {
  const sorted = [...new Set(texts)].sort(faCompare);
  places = new Map();
  sorted.forEach((t, i) => {
    places.set(t, i > 0 && faCompare(sorted[i - 1], t) === 0 ? places.get(sorted[i - 1]) : i);
  });
}

/**
 * A record field's place in the "fa" collation (a missing value as empty text), for sorting the
 * kept records of the products by category and name. The places are settled on first use, before
 * any comparison: those worked out last serve while they hold every kept category and name;
 * otherwise they are worked out again for all the products.
 * @param {import('./products.js').Product[]} kept
 * @param {import('./products.js').Product[]} products
 * @returns {(value: unknown) => number}
 */
export function collationPlace(kept, products) {
  let settled = null;
  const settle = () => {
    if (!kept.every((p) => places.has(text(p.category)) && places.has(text(p.name)))) {
      placeAll(products.flatMap((p) => [text(p.category), text(p.name)]));
    }
    return places;
  };
  return (value) => (settled ??= settle()).get(text(value));
}
