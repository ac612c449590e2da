// The shop's choice to keep the store's own sales: an update then leaves the store's sale price
// alone wherever the list has no lower site price. Off until the shop turns it on; remembered in
// this browser.

const KEEP_SALES_KEY = 'sarvel_price_manager_keep_store_sales_v1';

/** @returns {boolean} whether the shop chose to keep the store's sales */
export function keepStoreSales() {
  return globalThis.localStorage?.getItem(KEEP_SALES_KEY) === '1';
}

/** @param {boolean} on */
export function setKeepStoreSales(on) {
  globalThis.localStorage?.setItem(KEEP_SALES_KEY, on ? '1' : '0');
}
