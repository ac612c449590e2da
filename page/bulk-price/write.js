// Writing a bulk price change: one group change of the list, which its undo can take back.
import { writeGroupChange } from '../shared/group-undo.js';
import { changedRecord } from './plan.js';

/**
 * Writes the planned changes and keeps what undoing them needs.
 * @param {{product: import('../shared/products.js').Product, prices: Record<string, number>}[]} changes
 * @param {string} now ISO time, the change time of every changed product
 * @returns {Promise<void>} rejects with the refusal, nothing changed then
 */
export function writeBulkChange(changes, now) {
  return writeGroupChange(
    changes.map(({ product, prices }) => ({ before: product, after: changedRecord(product, prices, now) })),
    { kind: 'bulk-price', source: 'bulk-price', now },
  );
}
