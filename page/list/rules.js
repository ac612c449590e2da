// Which products the list shows and in what order. Pure: the list module feeds it the toolbar's
// values and draws the result.
import { categoryOf, NO_CATEGORY_HEADING } from '../shared/categories.js';
import { collationPlace } from '../shared/collation.js';
import { AVAILABLE } from '../shared/status.js';
import { storedAmount } from '../shared/money.js';

const text = (value) => String(value ?? '');

/** Each record's search text, with the fields it was made from: lowering the case of thousands of
 * texts again on every keystroke is slow. */
const searchTexts = new WeakMap();

/**
 * The text that the search looks in: name, SKU, category and description joined by spaces,
 * lower-cased, so a match may run across two fields.
 * @param {import('../shared/products.js').Product} p
 * @returns {string}
 */
function searchText(p) {
  const fields = [p.name, p.sku, p.category, p.description];
  const known = searchTexts.get(p);
  if (known?.fields.every((value, i) => value === fields[i])) return known.text;
  const found = fields.map(text).join(' ').toLowerCase();
  searchTexts.set(p, { fields, text: found });
  return found;
}

// Every mode keeps ties in the order of the input: Array.prototype.sort is stable. A missing
// category or name collates as empty text.
const ORDERS = {
  category: (place) => (a, b) => place(a.category) - place(b.category) || place(a.name) - place(b.name),
  name: (place) => (a, b) => place(a.name) - place(b.name),
  priceAsc: () => (a, b) => storedAmount(a.price) - storedAmount(b.price),
  priceDesc: () => (a, b) => storedAmount(b.price) - storedAmount(a.price),
  // Latest first; a record without a time goes after every dated one.
  updated: () => (a, b) => {
    const x = text(a.updatedAt);
    const y = text(b.updatedAt);
    if (!x || !y) return (x ? 0 : 1) - (y ? 0 : 1);
    return x < y ? 1 : x > y ? -1 : 0;
  },
};

/**
 * The records to show, in display order.
 * @param {import('../shared/products.js').Product[]} products
 * @param {{search: string, category: string, status: string, sort: string}} choice
 *   the toolbar's values: search text, category and status filters (empty for all), sort mode
 *   (an unknown or empty one sorts by category)
 * @returns {import('../shared/products.js').Product[]} the records themselves, not copies
 */
export function selectProducts(products, { search, category, status, sort }) {
  const needle = search.trim().toLowerCase();
  const kept = products.filter((p) =>
    (!needle || searchText(p).includes(needle))
    && (!category || p.category === category)
    && (!status || p.status === status));
  return kept.sort((ORDERS[sort] ?? ORDERS.category)(collationPlace(kept, products)));
}

/**
 * The heading under which the list groups a record.
 * @param {import('../shared/products.js').Product} p
 * @returns {string}
 */
export function headingOf(p) {
  return categoryOf(p) || NO_CATEGORY_HEADING;
}

/**
 * How many records each heading has.
 * @param {import('../shared/products.js').Product[]} list
 * @returns {Map<string, number>}
 */
export function headingTotals(list) {
  const totals = new Map();
  for (const p of list) {
    const heading = headingOf(p);
    totals.set(heading, (totals.get(heading) ?? 0) + 1);
  }
  return totals;
}

/**
 * The counters of what is shown: records, categories, available and the rest.
 * @param {import('../shared/products.js').Product[]} list
 * @returns {{count: number, categoryCount: number, available: number, unavailable: number}}
 */
export function listCounts(list) {
  const available = list.filter((p) => p.status === AVAILABLE).length;
  return {
    count: list.length,
    categoryCount: headingTotals(list).size,
    available,
    unavailable: list.length - available,
  };
}
