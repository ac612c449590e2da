// How the page's prices become the store's regular and sale price, and where a matched record
// differs from its store item. The conversions themselves are the shared money and status rules.
import { normPrice, sarvelPriceForSite, storedAmount } from '../shared/money.js';
import { sarvelStockForSite } from '../shared/status.js';

/** Page prices the shop may choose to send as the store's sale price, by setting value. */
export const SALE_PRICE_FIELDS = Object.freeze({
  site: 'sitePrice',
  discount: 'discountPrice',
  sale: 'price',
  wholesale: 'wholesalePrice',
  consumer: 'consumerPrice',
});

/**
 * The store's regular and sale price (tomans) for a product, from its list price and the page
 * price chosen as the store's sale price (the site price unless the shop chose another).
 * A chosen price below the list price becomes a sale price; any other chosen price becomes the
 * regular price; with none, the list price is the regular price.
 * @param {{price?: unknown}} p
 * @param {string} [source] a key of {@link SALE_PRICE_FIELDS}; "site" when unknown
 * @returns {{regular: number, sale: number}}
 */
export function sarvelWooPrices(p, source = 'site') {
  const list = storedAmount(p.price);
  const chosen = storedAmount(p[SALE_PRICE_FIELDS[source] ?? SALE_PRICE_FIELDS.site]);
  if (chosen > 0 && list > 0 && chosen < list) {
    return { regular: sarvelPriceForSite(list), sale: sarvelPriceForSite(chosen) };
  }
  if (chosen > 0) return { regular: sarvelPriceForSite(chosen), sale: 0 };
  return { regular: sarvelPriceForSite(list), sale: 0 };
}

/**
 * Where a matched record and its store item differ. `rowPrice` compares the list price (the
 * tables show it), `effectivePrice` what the store would sell at after a push (the counter).
 * @param {object} x a match record with its store values in `woo`
 * @param {string} [source]
 * @returns {{rowPrice: boolean, effectivePrice: boolean, stock: boolean}}
 */
export function wooDifferences(x, source) {
  const w = x.woo ?? {};
  const store = normPrice(w.price);
  const { regular, sale } = sarvelWooPrices(x, source);
  return {
    rowPrice: sarvelPriceForSite(x.price) !== store,
    effectivePrice: (sale > 0 ? sale : regular) !== store,
    stock: sarvelStockForSite(x.status) !== String(w.stock_status ?? ''),
  };
}

/**
 * True when pushing the record would set the store's regular price to 0, selling it for nothing.
 * @param {object} x
 * @param {string} [source]
 * @returns {boolean}
 */
export function sendsFreePrice(x, source) {
  return sarvelWooPrices(x, source).regular === 0;
}
