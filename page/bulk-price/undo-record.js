// The undo record of the last bulk price change, kept in local storage beside the products so
// that it survives a reload and other tabs see it. A reset forgets it. Storage is touched only
// when called.

/** The local-storage key of the undo record (JSON). */
export const BULK_UNDO_KEY = 'sarvel_price_manager_bulk_undo_v1';

/**
 * @typedef {{at: string, entries: import('./plan.js').UndoEntry[]}} BulkUndo
 *   at: the change time the bulk change wrote
 */

/**
 * The stored undo record; text that is not one counts as none.
 * @returns {BulkUndo|null}
 */
export function readBulkUndo() {
  try {
    const record = JSON.parse(localStorage.getItem(BULK_UNDO_KEY));
    return Array.isArray(record?.entries) ? record : null;
  } catch {
    return null;
  }
}

/**
 * Stores the undo record, or forgets it for null.
 * @param {BulkUndo|null} record
 * @throws when the browser refuses to store it (its storage quota)
 */
export function keepBulkUndo(record) {
  if (record) localStorage.setItem(BULK_UNDO_KEY, JSON.stringify(record));
  else localStorage.removeItem(BULK_UNDO_KEY);
}
