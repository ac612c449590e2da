// Availability: the page's two status words with `stock` mirroring them, and the store's stock
// words. No DOM access.

/** The two availability words a record's `status` holds; any other value counts as unavailable. */
export const AVAILABLE = 'موجود';
export const UNAVAILABLE = 'ناموجود';

/** The store's stock words. */
export const IN_STOCK = 'instock';
export const OUT_OF_STOCK = 'outofstock';

/**
 * The `stock` that mirrors a status.
 * @param {unknown} status
 * @returns {0|1} 1 exactly for "موجود"
 */
export function stockOf(status) {
  return status === AVAILABLE ? 1 : 0;
}

/**
 * The store's stock word for a page status: "outofstock" when it says unavailable.
 * @param {unknown} status
 * @returns {'instock'|'outofstock'}
 */
export function sarvelStockForSite(status) {
  return String(status ?? '').includes(UNAVAILABLE) ? OUT_OF_STOCK : IN_STOCK;
}

/**
 * The page's word for a store stock word: "موجود" for "instock", anything else "ناموجود".
 * @param {unknown} stockStatus
 * @returns {'موجود'|'ناموجود'}
 */
export function statusOfStock(stockStatus) {
  return stockStatus === IN_STOCK ? AVAILABLE : UNAVAILABLE;
}
