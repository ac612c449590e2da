// The page-wide working state. `state.products` is the authority while the page is open;
// the product store mirrors it (every change is made here first, then written). Every change
// is announced, so that each feature redraws what it shows of the products itself.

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
 * @property {boolean} [priceChangedInBatch] the last spreadsheet import changed the price
 * @property {string} [updatedAt] ISO 8601 UTC time of the last change
 * @property {boolean} [isNew]
 * @property {boolean} [_placeholder] filler record of older data, dropped at start-up
 */

export const state = {
  /** @type {Product[]} the working copy of the store, ascending id after start-up */
  products: [],
  /** @type {Product[]} the records the list shows, in its order */
  filtered: [],
  /** @type {number|null} id of the product open in the editor; null for a new one */
  editId: null,
};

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
 * The record with this id in `state.products`. Ids compare as numbers, so the id that a row's
 * markup or a `data-id` attribute carries as text finds its record; an id of older data that is
 * no number is found by exact equality.
 * @param {*} id
 * @returns {Product|undefined}
 */
export function findProduct(id) {
  return state.products.find((p) => p.id === id || Number(p.id) === Number(id));
}

/**
 * Puts a record back exactly as a copy taken before a change: keys the change added are removed.
 * Used when the store refuses a write, so the page shows what a reload would.
 * @param {Product} record changed in place
 * @param {Product} before a shallow copy taken before the change
 */
export function restoreRecord(record, before) {
  for (const key of Object.keys(record)) if (!(key in before)) delete record[key];
  Object.assign(record, before);
}

/**
 * A change as its listeners hear of it. `source` names who made it: "start" (the start-up load),
 * "other-tab" (the store read again after another tab wrote), "row" (an edit in a row of the list,
 * which that row already shows), "erase" (every product erased with the page's other data), or the
 * writer ("editor", "bulk-price", "import", "restore", "categories", "settings").
 * @typedef {{source: string}} ProductsChange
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
 * Tells every listener of a change; what a listener throws reaches the caller.
 * @param {string} source
 */
export function announceChange(source) {
  for (const listener of listeners) listener({ source });
}
