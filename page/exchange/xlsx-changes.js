// The change report of a spreadsheet import: the products as they were before it, compared
// with the list after it, marking new products, changed prices and changed statuses. Products
// are identified by their report key (SKU, else name, in lower case), so a product whose key
// the import changed counts as new. No DOM access.
import { PRICE_MARKING, markPriceChange } from '../shared/price-marks.js';
import { fmt } from '../shared/format.js';

/**
 * A product's report key: its SKU when it has one, else its name, in lower case.
 * @param {import('../shared/products.js').Product} p
 * @returns {string}
 */
export function reportKey(p) {
  return (String(p.sku ?? '') || String(p.name ?? '')).toLowerCase();
}


/**
 * What the report compares, taken before the import: per report key, the price and status of
 * each product by id, and of the last product in list order under that key.
 * @typedef {Map<string, { last: object, byId: Map<unknown, object> }>} Snapshot
 */

/**
 * @param {import('../shared/products.js').Product[]} products
 * @returns {Snapshot}
 */
export function snapshot(products) {
  const byKey = new Map();
  for (const p of products) {
    const before = { price: p.price, status: p.status };
    const key = reportKey(p);
    const entry = byKey.get(key) ?? { last: before, byId: new Map() };
    entry.last = before;
    entry.byId.set(p.id, before);
    byKey.set(key, entry);
  }
  return byKey;
}

/**
 * Compares the list after the import with the snapshot and marks its records (changed in place):
 * a product whose key the snapshot lacks is new (`isNew`); a changed price sets `previousPrice`
 * to the old price and `priceChangedInBatch`; any of these, or a changed status, sets `updatedAt`.
 * A product is compared with its own earlier state when products share a key, so two products
 * with one SKU do not report each other's prices as changes.
 * @param {Snapshot} before
 * @param {import('../shared/products.js').Product[]} products the list after the import; its price
 *   marks should already be cleared
 * @param {string} now ISO 8601 time in UTC
 * @returns {{ added: number, priceChanged: number, statusChanged: number }}
 */
export function markChanges(before, products, now) {
  const counts = { added: 0, priceChanged: 0, statusChanged: 0 };
  for (const p of products) {
    const entry = before.get(reportKey(p));
    if (!entry) {
      counts.added++;
      p.isNew = true;
      p.updatedAt = now;
      continue;
    }
    const old = entry.byId.get(p.id) ?? entry.last;
    if (markPriceChange(p, old.price, PRICE_MARKING.batch)) {
      counts.priceChanged++;
      p.updatedAt = now;
    }
    if (String(old.status ?? '') !== String(p.status ?? '')) {
      counts.statusChanged++;
      p.updatedAt = now;
    }
  }
  return counts;
}

/**
 * The change report's alert text.
 * @param {{ added: number, priceChanged: number, statusChanged: number }} counts
 * @returns {string}
 */
export function reportText({ added, priceChanged, statusChanged }) {
  return ['گزارش تغییرات Excel', `کالای جدید: ${fmt(added)}`, `تغییر قیمت: ${fmt(priceChanged)}`, `تغییر وضعیت: ${fmt(statusChanged)}`].join('\n');
}
