// The products in memory and their one way to change. A change is written to the product store
// (IndexedDB) first, and the products in memory change only once the store has taken it, so a
// refused write leaves the page as it was, showing what a reload would. A change taken then sets
// the last-change stamp when it is an edit, tells the other tabs, and is announced: every feature
// that shows products listens and redraws itself, so no writer redraws another's view.
import * as indexedStore from './store.js';
import { setStamp } from './stamp.js';
import { tellOtherTabs } from './tab-channel.js';

/**
 * One product of the price list. Records from older data, an import or a backup may lack
 * any field but `id`; readers take a missing field as its empty/zero default.
 * @typedef {object} Product
 * @property {number} id identity and store key, 1 or more
 * @property {string} [sku]
 * @property {string} [name]
 * @property {string} [description]
 * @property {string} [category]
 * @property {number} [price] whole rials, like every amount below
 * @property {number} [discountPrice]
 * @property {number} [sitePrice]
 * @property {number} [purchasePrice]
 * @property {number} [wholesalePrice]
 * @property {number} [consumerPrice]
 * @property {'موجود'|'ناموجود'} [status]
 * @property {0|1} [stock] 1 exactly when status is "موجود"
 * @property {string} [url]
 * @property {string} [imageName]
 * @property {string} [imageData] a JPEG data URL
 * @property {number} [previousPrice] the price before its last change
 * @property {boolean} [priceChangedInBatch] a batch (an import, a bulk price change, prices taken from
 *   the store) changed the price
 * @property {string} [updatedAt] ISO 8601 UTC time of the last change
 * @property {boolean} [isNew]
 * @property {boolean} [_placeholder] filler record of older data, dropped at start-up
 */

/** @type {Product[]} what the store holds, in ascending id order after start-up */
let products = [];
/** @type {Map<*, Product>|null} the products by `idKey`, the first of a key; made at first use after a change of `products` */
let index = null;

/** How `findProduct` compares ids: as numbers, or exactly when an id is no number. */
const idKey = (id) => {
  const n = Number(id);
  return Number.isNaN(n) ? id : n;
};

/** The products by their id's key: a lookup in a list of thousands, once per edit, showed in the edit's time. */
function byKey() {
  if (!index) {
    index = new Map();
    for (const p of products) if (!index.has(idKey(p.id))) index.set(idKey(p.id), p);
  }
  return index;
}

/**
 * The products in memory. Read them; they change only through the functions below.
 * @returns {Product[]}
 */
export function allProducts() {
  return products;
}

/**
 * The id for a new record: one more than the largest numeric id, so ids are never
 * renumbered, and the id of a deleted last record is given again.
 * @param {Product[]} products
 * @returns {number}
 */
export function nextId(products) {
  return products.reduce((max, p) => Math.max(max, Number(p.id) || 0), 0) + 1;
}

/** Orders records by numeric id, ascending; an id that is no number counts as 0. */
export const byId = (a, b) => (Number(a.id) || 0) - (Number(b.id) || 0);

/**
 * The product in memory with this id. Ids compare as numbers, so the id that a row's markup or a
 * `data-id` attribute carries as text finds its record; an id of older data that is no number is
 * found by exact equality.
 * @param {*} id
 * @returns {Product|undefined}
 */
export function findProduct(id) {
  return byKey().get(idKey(id));
}

/**
 * A change as its listeners hear of it. `source` names who made it: "start" (the start-up load),
 * "other-tab" (the store read again after another tab wrote), "row" (an edit in a row of the
 * list, which that row already shows), "erase" (every product erased with the page's other data),
 * or the writer ("editor", "bulk-price", "import", "restore", "categories", "settings", "sync"). A
 * write says what it wrote: `ids` of the records put, `removed` ids, or `whole` for a new list.
 * @typedef {{source: string, ids?: Array<*>, removed?: Array<*>, whole?: boolean}} ProductsChange
 */

/** @type {((change: ProductsChange) => void)[]} */
const listeners = [];

/**
 * Calls `listener` after every change of the products, the saved category list or the shop
 * settings, in the order the listeners were added.
 * @param {(change: ProductsChange) => void} listener
 */
export function onProductsChanged(listener) {
  listeners.push(listener);
}

/**
 * Tells every listener of a change of what the features draw besides the products: the saved
 * category list or the shop settings. A change of products is announced by the function that
 * makes it. What a listener throws reaches the caller.
 * @param {string} source
 */
export function announceChange(source) {
  tell({ source });
}

/** @param {ProductsChange} change */
function tell(change) {
  for (const listener of listeners) listener(change);
}

/**
 * How a change is told.
 * @typedef {object} ChangeOptions
 * @property {string} source who made it, as its listeners hear it
 * @property {boolean} [stamp] the change is an edit: it sets the last-change stamp
 * @property {() => void} [alongside] keeps what lives beside the products (the saved category
 *   list, the shop settings, the ad text) once the store has taken the change, before it is
 *   announced; the change is announced also when this throws, and then the error is thrown
 */

/** What a change touches besides the products in memory; tests put stand-ins in their place. */
const outside = { store: indexedStore, setStamp, tellOtherTabs };

/**
 * Puts stand-ins for the store (`saveAll`, `saveSome`, `deleteOne`), the stamp or the other tabs.
 * @param {Partial<typeof outside>} standIns
 */
export function useStandIns(standIns) {
  Object.assign(outside, standIns);
}

/**
 * The one change path: the store's write, then memory, then what lives beside the products, the
 * stamp, the other tabs and the listeners.
 * @param {((store: typeof indexedStore) => Promise<void>)|null} write null when nothing is to be written
 * @param {() => Product[]} next the products in memory once the store has taken the write
 * @param {ChangeOptions} options
 * @param {{ids?: Array<*>, removed?: Array<*>, whole?: boolean}} [written] what the write changed
 * @returns {Promise<void>} rejects with the store's refusal, nothing changed then
 */
async function change(write, next, { source, stamp = false, alongside }, written = {}) {
  if (write) await write(outside.store);
  const before = products;
  products = next();
  if (products !== before) index = null;
  try {
    alongside?.();
  } finally {
    if (stamp) outside.setStamp();
    if (write) outside.tellOtherTabs();
    tell(write ? { source, ...written } : { source });
  }
}

/**
 * Makes a product in memory exactly this record, in place, so that whatever holds it (the rows of
 * the list, the products the list shows) sees the change: keys the record lacks are removed.
 */
function overwrite(product, record) {
  for (const key of Object.keys(product)) if (!(key in record)) delete product[key];
  Object.assign(product, record);
}

/** The products with these records put in: each replaces the product with its id, else is added at the end. */
function withRecords(records) {
  // One edit looks its record up; a batch makes a map of every product first.
  const byIdNow = records.length > 8 ? new Map(products.map((p) => [p.id, p])) : null;
  for (const record of records) {
    const product = byIdNow ? byIdNow.get(record.id) : products.find((p) => p.id === record.id);
    if (product) overwrite(product, record);
    else {
      products.push(record);
      byIdNow?.set(record.id, record);
      index = null;
    }
  }
  return products;
}

/**
 * Adds or replaces these records in one store transaction, all or none. In memory each replaces
 * the product with its id, in place, or is added at the end. No records write nothing, and are
 * still stamped and announced as asked.
 * @param {Product[]} records copies: they become the products in memory
 * @param {ChangeOptions} options
 * @returns {Promise<void>} rejects with the store's refusal, nothing changed then
 */
export function putProducts(records, options) {
  return change(records.length ? (store) => store.saveSome(records) : null, () => withRecords(records), options,
    { ids: records.map((r) => r.id) });
}

/**
 * Makes this list the whole store and the products in memory.
 * @param {Product[]} list
 * @param {ChangeOptions} options
 * @returns {Promise<void>} rejects with the store's refusal, nothing changed then
 */
export function replaceProducts(list, options) {
  return change((store) => store.saveAll(list), () => list, options, { whole: true });
}

/**
 * Deletes the product with this id from the store and from memory.
 * @param {*} id the record's own id
 * @param {ChangeOptions} options
 * @returns {Promise<void>} rejects with the store's refusal, nothing changed then
 */
export function deleteProduct(id, options) {
  return change((store) => store.deleteOne(id), () => products.filter((p) => p.id !== id), options, { removed: [id] });
}

/**
 * Makes the products in memory the records just read from the store, and announces it: at
 * start-up, and after another tab wrote. Nothing is written and no tab is told.
 * @param {Product[]} list
 * @param {ChangeOptions} options
 * @returns {Promise<void>}
 */
export function takeStoredProducts(list, options) {
  return change(null, () => list, options);
}
