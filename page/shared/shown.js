// The products the list shows, in its order: the catalog, the print, the spreadsheet export and
// the bulk price change work on exactly these. The list sets them at each drawing.

/** @type {import('./products.js').Product[]} */
let shown = [];

/**
 * The products the list shows now, in its order.
 * @returns {import('./products.js').Product[]}
 */
export function shownProducts() {
  return shown;
}

/**
 * Sets the products the list shows.
 * @param {import('./products.js').Product[]} list
 */
export function setShownProducts(list) {
  shown = list;
}
