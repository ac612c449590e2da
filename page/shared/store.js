// The product store: IndexedDB database "sarvel_price_manager_v150", object store "products"
// keyed by `id` (no key generator, no indexes), holding the records of the list. Reading a
// thousand pictures out of it took longer than everything else the start-up does, and the first
// drawing needs none of them, so a second object store, "outlines", holds every record without
// its picture, a hundred records to an entry, and every write keeps both in step in one
// transaction. Every operation works in one transaction of its own on the page's one connection,
// so writes land in the order the page issued them.
import { PICTURE_LATER, pictureLater } from './picture-later.js';

const DB_NAME = 'sarvel_price_manager_v150';
const VERSION = 2;
const STORE = 'products';
const OUTLINES = 'outlines';
const PER_OUTLINE = 100;

/** This page's writes: how many were issued so far and how many are still running. */
export const writes = { issued: 0, running: 0 };
const writeListeners = [];

/**
 * Calls `listener` after each of this page's writes has settled, stored or refused.
 * @param {() => void} listener
 */
export function afterEachWrite(listener) {
  writeListeners.push(listener);
}

/** Runs a write, counting it while it runs and telling the listeners once it settles. */
async function counted(work) {
  writes.issued += 1;
  writes.running += 1;
  try {
    return await work();
  } finally {
    writes.running -= 1;
    for (const listener of writeListeners) listener();
  }
}

/** The key of the outline entry that holds the record with this id. */
const outlineKey = (id) => (typeof id === 'number' ? Math.floor(id / PER_OUTLINE) : id);

/**
 * The record as its outline keeps it, a copy taken now: a picture becomes the mark that it is to be
 * read later. A write puts an outline only once it has read the entry that holds it, and the page
 * may change the record meanwhile.
 */
const outlineOf = (record) => (typeof record.imageData === 'string' && record.imageData !== ''
  ? { ...record, imageData: PICTURE_LATER } : { ...record });

/**
 * The outline entries for a whole list, a later record with an id replacing an earlier one as
 * the store's own `put` does.
 * @param {import('./products.js').Product[]} records
 * @returns {Map<*, Map<*, object>>} by entry key, the outlines by id
 */
function outlineEntries(records) {
  const entries = new Map();
  for (const record of records) {
    const key = outlineKey(record.id);
    if (!entries.has(key)) entries.set(key, new Map());
    entries.get(key).set(record.id, outlineOf(record));
  }
  return entries;
}

/** Puts the outlines of a whole list into the (empty) outline store. */
function putOutlines(outlines, records) {
  for (const [at, outlined] of outlineEntries(records)) outlines.put({ at, records: [...outlined.values()] });
}

/**
 * Opens the product database, creating what is missing: the products store, and the outlines,
 * which are drawn from the products when a database of the first version is opened.
 * @returns {Promise<IDBDatabase>} rejects with the open request's error
 */
export function openDB() {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open(DB_NAME, VERSION);
    open.onupgradeneeded = () => {
      const db = open.result;
      const products = db.objectStoreNames.contains(STORE)
        ? open.transaction.objectStore(STORE) : db.createObjectStore(STORE, { keyPath: 'id' });
      if (db.objectStoreNames.contains(OUTLINES)) return;
      const outlines = db.createObjectStore(OUTLINES, { keyPath: 'at' });
      products.getAll().onsuccess = (event) => putOutlines(outlines, event.target.result);
    };
    open.onsuccess = () => resolve(open.result);
    open.onerror = () => reject(open.error);
  });
}

/** The page's connection once opened (see `connected`). */
let connection = null;

/**
 * The page's one connection, opened at first use and then kept: opening a connection cost the
 * main thread more than writing a record. Another page that upgrades or deletes the database asks
 * it to close; it is then let go, and the next operation opens a new one.
 * @returns {Promise<IDBDatabase>}
 */
function connected() {
  if (!connection) {
    const opened = openDB().then((db) => {
      const letGo = () => {
        db.close();
        if (connection === opened) connection = null;
      };
      db.onversionchange = letGo;
      db.onclose = letGo;
      return db;
    });
    opened.catch(() => {
      if (connection === opened) connection = null;
    });
    connection = opened;
  }
  return connection;
}

/**
 * Runs `work` on both stores inside one transaction and settles when the transaction does.
 * A request that throws (a record without a valid id, a value that cannot be cloned), at once
 * or in a step that `work` runs later through `step`, aborts the whole transaction, so a
 * half-done write never reaches the disk.
 * @param {IDBTransactionMode} mode
 * @param {(products: IDBObjectStore, outlines: IDBObjectStore, step: (fn: Function) => Function) => IDBRequest|void} work
 *   returns the request whose result to resolve with
 * @returns {Promise<*>}
 */
async function inTransaction(mode, work) {
  const db = await connected();
  return new Promise((resolve, reject) => {
    let tx;
    let request;
    let thrown;
    const step = (fn) => (...args) => {
      try {
        fn(...args);
      } catch (error) {
        thrown ??= error;
        tx.abort();
      }
    };
    try {
      tx = db.transaction([STORE, OUTLINES], mode);
      request = work(tx.objectStore(STORE), tx.objectStore(OUTLINES), step);
    } catch (error) {
      tx?.abort();
      reject(error);
      return;
    }
    tx.oncomplete = () => resolve(request?.result);
    tx.onerror = (event) => reject(event.target.error);
    tx.onabort = () => reject(thrown ?? tx.error);
  });
}

/**
 * Every record, in ascending key order (empty when there are none).
 * @returns {Promise<import('./products.js').Product[]>}
 */
export function readAll() {
  return inTransaction('readonly', (products) => products.getAll());
}

/**
 * Every record as quickly as the list needs them: without pictures, a record that has one holding
 * `PICTURE_LATER` instead (see `readPictures`). Should the outlines not count as many records as
 * the store holds, the whole records are read.
 * @returns {Promise<import('./products.js').Product[]>} in no particular order
 */
export async function readForList() {
  let outlined;
  let whole;
  await inTransaction('readonly', (products, outlines, step) => {
    products.count().onsuccess = step((counting) => {
      outlines.getAll().onsuccess = step((event) => {
        outlined = event.target.result.flatMap((entry) => entry.records);
        if (outlined.length !== counting.target.result) products.getAll().onsuccess = (all) => { whole = all.target.result; };
      });
    });
  });
  return whole ?? outlined;
}

/**
 * Puts the stored picture into every record of the list that holds `PICTURE_LATER`, in place
 * (an empty one when the store no longer holds the record), within the transaction, then runs
 * `then`.
 * @param {IDBObjectStore} products
 * @param {import('./products.js').Product[]} records
 * @param {(fn: Function) => Function} step
 * @param {() => void} then
 */
function withPictures(products, records, step, then) {
  const waiting = records.filter(pictureLater);
  let left = waiting.length;
  if (left === 0) {
    then();
    return;
  }
  for (const record of waiting) {
    products.get(record.id).onsuccess = step((event) => {
      if (pictureLater(record)) record.imageData = event.target.result?.imageData ?? '';
      left -= 1;
      if (left === 0) then();
    });
  }
}

/**
 * Reads the pictures still to be read of these records from the store, into the records.
 * @param {import('./products.js').Product[]} records
 * @returns {Promise<void>}
 */
export function readPictures(records) {
  if (!records.some(pictureLater)) return Promise.resolve();
  return inTransaction('readonly', (products, outlines, step) => {
    withPictures(products, records, step, () => {});
  });
}

/**
 * Changes the outline entries of these records: each record's outline replaces the one with its
 * id, and the ids of `removed` lose theirs.
 * @param {IDBObjectStore} outlines
 * @param {import('./products.js').Product[]} records
 * @param {Array<*>} removed
 * @param {(fn: Function) => Function} step
 */
function updateOutlines(outlines, records, removed, step) {
  const entries = outlineEntries(records);
  for (const id of removed) {
    const key = outlineKey(id);
    if (!entries.has(key)) entries.set(key, new Map());
  }
  const gone = new Set(removed);
  for (const [at, changed] of entries) {
    outlines.get(at).onsuccess = step((event) => {
      const kept = (event.target.result?.records ?? []).filter((r) => !changed.has(r.id) && !gone.has(r.id));
      const next = [...kept, ...changed.values()];
      if (next.length) outlines.put({ at, records: next });
      else outlines.delete(at);
    });
  }
}

/**
 * Replaces the whole store by `records`: afterwards it holds exactly that list.
 * @param {import('./products.js').Product[]} records
 * @returns {Promise<void>} rejects with the transaction's error; the old contents then stay
 */
export function saveAll(records) {
  return counted(() => inTransaction('readwrite', (products, outlines, step) => {
    withPictures(products, records, step, () => {
      products.clear();
      outlines.clear();
      for (const record of records) products.put(record);
      putOutlines(outlines, records);
    });
  }));
}

/**
 * Adds or replaces every record of the list in one transaction: all of them are stored or none.
 * @param {import('./products.js').Product[]} records
 * @returns {Promise<void>} rejects with the transaction's error; the store then stays as it was
 */
export function saveSome(records) {
  return counted(() => inTransaction('readwrite', (products, outlines, step) => {
    withPictures(products, records, step, () => {
      for (const record of records) products.put(record);
      updateOutlines(outlines, records, [], step);
    });
  }));
}

/**
 * Adds the record, or replaces the stored record with the same id.
 * @param {import('./products.js').Product} record
 * @returns {Promise<void>}
 */
export function saveOne(record) {
  return saveSome([record]);
}

/**
 * Deletes the record with this id (nothing happens when there is none).
 * @param {number} id
 * @returns {Promise<void>}
 */
export function deleteOne(id) {
  return counted(() => inTransaction('readwrite', (products, outlines, step) => {
    products.delete(id);
    updateOutlines(outlines, [], [id], step);
  }));
}
