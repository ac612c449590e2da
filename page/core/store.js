// The product store: IndexedDB database "sarvel_price_manager_v150", object store "products"
// keyed by `id` (no key generator, no indexes). Every operation opens its own connection and
// works in one transaction of its own, so writes land in the order the page issued them.

const DB_NAME = 'sarvel_price_manager_v150';
const STORE = 'products';

/** This page's writes: how many were issued so far and how many are still running. */
export const writes = { issued: 0, running: 0 };
const writeListeners = [];

/**
 * Calls `listener` after each of this page's writes has settled, with whether it was stored.
 * @param {(stored: boolean) => void} listener
 */
export function afterEachWrite(listener) {
  writeListeners.push(listener);
}

/** Runs a write, counting it while it runs and telling the listeners once it settles. */
async function counted(work) {
  writes.issued += 1;
  writes.running += 1;
  let stored = false;
  try {
    const result = await work();
    stored = true;
    return result;
  } finally {
    writes.running -= 1;
    for (const listener of writeListeners) listener(stored);
  }
}

/**
 * Opens the product database at version 1, creating the store when it is missing.
 * @returns {Promise<IDBDatabase>} rejects with the open request's error
 */
export function openDB() {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open(DB_NAME, 1);
    open.onupgradeneeded = () => {
      if (!open.result.objectStoreNames.contains(STORE)) {
        open.result.createObjectStore(STORE, { keyPath: 'id' });
      }
    };
    open.onsuccess = () => resolve(open.result);
    open.onerror = () => reject(open.error);
  });
}

/**
 * Runs `work` on the store inside one transaction and settles when the transaction does.
 * A request that throws at once (a record without a valid id, a value that cannot be
 * cloned) aborts the whole transaction, so a half-done `saveAll` never reaches the disk.
 * The connection is released as soon as the transaction is queued; the transaction still runs.
 * @param {IDBTransactionMode} mode
 * @param {(store: IDBObjectStore) => IDBRequest|void} work returns the request whose result to resolve with
 * @returns {Promise<*>}
 */
async function inTransaction(mode, work) {
  const db = await openDB();
  return new Promise((resolve, reject) => {
    let tx;
    let request;
    try {
      tx = db.transaction(STORE, mode);
      request = work(tx.objectStore(STORE));
    } catch (error) {
      tx?.abort();
      reject(error);
      return;
    } finally {
      db.close();
    }
    tx.oncomplete = () => resolve(request?.result);
    tx.onerror = (event) => reject(event.target.error);
    tx.onabort = () => reject(tx.error);
  });
}

/**
 * Every record, in ascending key order (empty when there are none).
 * @returns {Promise<import('./state.js').Product[]>}
 */
export function readAll() {
  return inTransaction('readonly', (store) => store.getAll());
}

/**
 * Replaces the whole store by `records`: afterwards it holds exactly that list.
 * @param {import('./state.js').Product[]} records
 * @returns {Promise<void>} rejects with the transaction's error; the old contents then stay
 */
export function saveAll(records) {
  return counted(() => inTransaction('readwrite', (store) => {
    store.clear();
    for (const record of records) store.put(record);
  }));
}

/**
 * Adds the record, or replaces the stored record with the same id.
 * @param {import('./state.js').Product} record
 * @returns {Promise<void>}
 */
export function saveOne(record) {
  return counted(() => inTransaction('readwrite', (store) => {
    store.put(record);
  }));
}

/**
 * Adds or replaces every record of the list in one transaction: all of them are stored or none.
 * @param {import('./state.js').Product[]} records
 * @returns {Promise<void>} rejects with the transaction's error; the store then stays as it was
 */
export function saveSome(records) {
  return counted(() => inTransaction('readwrite', (store) => {
    for (const record of records) store.put(record);
  }));
}

/**
 * Deletes the record with this id (nothing happens when there is none).
 * @param {number} id
 * @returns {Promise<void>}
 */
export function deleteOne(id) {
  return counted(() => inTransaction('readwrite', (store) => {
    store.delete(id);
  }));
}
