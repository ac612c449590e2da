// Writing a bulk price change and undoing the last one. Each is one store transaction through the
// products' change path, so a refused write leaves the page, the store and the undo record as they
// were; a change taken is stamped, and the list redraws itself.
import { allProducts, putProducts } from '../shared/products.js';
import { changedRecord, editedSince, undoEntry, undoneRecord } from './plan.js';
import { keepBulkUndo, readBulkUndo } from './undo-record.js';

const BULK = { source: 'bulk-price', stamp: true };

/**
 * The records in memory with these ids, by one index rather than a search per id (the list may
 * hold thousands); an id no longer in memory gives undefined.
 * @param {number[]} ids
 * @returns {(import('../shared/products.js').Product|undefined)[]}
 */
export function currentRecords(ids) {
  const index = new Map(allProducts().map((p) => [p.id, p]));
  return ids.map((id) => index.get(id));
}

/**
 * Writes the planned changes and keeps what undoing them needs.
 * The undo record is stored first: when the browser refuses it, nothing is written; when the
 * store then refuses the products, the previous undo record is put back.
 * @param {{product: import('../shared/products.js').Product, prices: Record<string, number>}[]} changes
 * @param {string} now ISO time, the change time of every changed product
 * @returns {Promise<void>} rejects with the refusal
 */
export async function writeBulkChange(changes, now) {
  const records = changes.map(({ product, prices }) => changedRecord(product, prices, now));
  const previous = readBulkUndo();
  keepBulkUndo({ at: now, entries: records.map((after, i) => undoEntry(changes[i].product, after)) });
  try {
    await putProducts(records, BULK);
  } catch (error) {
    keepBulkUndo(previous);
    throw error;
  }
}

/**
 * Puts back the values from before the last bulk change, except on products changed since, which
 * keep their edit; products deleted since stay deleted. The undo record is then forgotten.
 * @param {import('./undo-record.js').BulkUndo} undo
 * @returns {Promise<{restored: number, edited: string[]}>} how many were put back, and the names
 *   of those left as edited; rejects with the store's refusal, nothing then changed
 */
export async function undoBulkChange(undo) {
  const restored = [];
  const edited = [];
  const products = currentRecords(undo.entries.map((e) => e.id));
  for (const [i, entry] of undo.entries.entries()) {
    const product = products[i];
    if (!product) continue;
    if (editedSince(product, entry)) edited.push(String(product.name ?? ''));
    else restored.push(undoneRecord(product, entry));
  }
  await putProducts(restored, BULK);
  keepBulkUndo(null);
  return { restored: restored.length, edited };
}
