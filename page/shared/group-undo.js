// The list's undo of its last group change: a bulk price change, or prices and stock taken from
// the store. Its record is kept in local storage beside the products, so that it survives a reload
// and other tabs see it; a reset forgets it. A group change and its undo are each one store
// transaction through the products' change path, so a refused write leaves the page, the store and
// the undo record as they were; a change taken is stamped, and the list redraws itself.
import { allProducts, putProducts } from './products.js';

/** The local-storage key of the undo record (JSON); its name dates from when bulk changes were the only ones. */
export const GROUP_UNDO_KEY = 'sarvel_price_manager_bulk_undo_v1';

/**
 * What undoing needs of one changed product: the keys the change wrote, their values before
 * (a key missing before is missing from `before`) and after.
 * @typedef {{id: number, keys: string[], before: object, after: object}} UndoEntry
 */

/**
 * @typedef {{at: string, kind?: 'bulk-price'|'sync', entries: UndoEntry[]}} GroupUndo
 *   at: the change time the group change wrote; kind: which change it was, a bulk price change
 *   when missing
 */

/**
 * The stored undo record; text that is not one counts as none.
 * @returns {GroupUndo|null}
 */
export function readGroupUndo() {
  try {
    const record = JSON.parse(localStorage.getItem(GROUP_UNDO_KEY));
    return Array.isArray(record?.entries) ? record : null;
  } catch {
    return null;
  }
}

/**
 * Stores the undo record, or forgets it for null.
 * @param {GroupUndo|null} record
 * @throws when the browser refuses to store it (its storage quota)
 */
export function keepGroupUndo(record) {
  if (record) localStorage.setItem(GROUP_UNDO_KEY, JSON.stringify(record));
  else localStorage.removeItem(GROUP_UNDO_KEY);
}

/**
 * The undo entry of one changed product: every key whose value the change set, added or removed.
 * @param {import('./products.js').Product} before
 * @param {import('./products.js').Product} after
 * @returns {UndoEntry}
 */
export function undoEntry(before, after) {
  const keys = [...new Set([...Object.keys(before), ...Object.keys(after)])].filter((k) => before[k] !== after[k]);
  const pick = (record) => Object.fromEntries(keys.filter((k) => k in record).map((k) => [k, record[k]]));
  return { id: after.id, keys, before: pick(before), after: pick(after) };
}

/**
 * Whether the product was changed after the group change: a key it wrote no longer holds what it
 * wrote (every edit of the page sets a new change time).
 * @param {import('./products.js').Product} product
 * @param {UndoEntry} entry
 * @returns {boolean}
 */
export function editedSince(product, entry) {
  return entry.keys.some((k) => product[k] !== entry.after[k]);
}

/**
 * The record as it was before the group change, its later-untouched other keys as they are now.
 * @param {import('./products.js').Product} product left as it is
 * @param {UndoEntry} entry
 * @returns {import('./products.js').Product} a new record
 */
export function undoneRecord(product, entry) {
  const record = { ...product };
  for (const key of entry.keys) {
    if (key in entry.before) record[key] = entry.before[key];
    else delete record[key];
  }
  return record;
}

/**
 * The records in memory with these ids, by one index rather than a search per id (the list may
 * hold thousands); an id no longer in memory gives undefined.
 * @param {number[]} ids
 * @returns {(import('./products.js').Product|undefined)[]}
 */
export function currentRecords(ids) {
  const index = new Map(allProducts().map((p) => [p.id, p]));
  return ids.map((id) => index.get(id));
}

/**
 * Writes a group change and keeps what undoing it needs. The undo record is stored first: when the
 * browser refuses it, nothing is written; when the store then refuses the products, the previous
 * undo record is put back.
 * @param {Array<{before: import('./products.js').Product, after: import('./products.js').Product}>} changes
 *   each product as it is and as the change makes it
 * @param {{kind: 'bulk-price'|'sync', source: string, now: string}} how the change's kind, its
 *   source as the products' listeners hear it, and its ISO time
 * @returns {Promise<void>} rejects with the refusal
 */
export async function writeGroupChange(changes, { kind, source, now }) {
  const previous = readGroupUndo();
  keepGroupUndo({ at: now, kind, entries: changes.map(({ before, after }) => undoEntry(before, after)) });
  try {
    await putProducts(changes.map(({ after }) => after), { source, stamp: true });
  } catch (error) {
    keepGroupUndo(previous);
    throw error;
  }
}

/**
 * Puts back the values from before the last group change, except on products changed since, which
 * keep their edit; products deleted since stay deleted. The undo record is then forgotten.
 * @param {GroupUndo} undo
 * @param {string} source who undoes it, as the products' listeners hear it
 * @returns {Promise<{restored: number, edited: string[]}>} how many were put back, and the names
 *   of those left as edited; rejects with the store's refusal, nothing then changed
 */
export async function undoGroupChange(undo, source) {
  const restored = [];
  const edited = [];
  const products = currentRecords(undo.entries.map((e) => e.id));
  for (const [i, entry] of undo.entries.entries()) {
    const product = products[i];
    if (!product) continue;
    if (editedSince(product, entry)) edited.push(String(product.name ?? ''));
    else restored.push(undoneRecord(product, entry));
  }
  await putProducts(restored, { source, stamp: true });
  keepGroupUndo(null);
  return { restored: restored.length, edited };
}
