// How the page's prices become the store's regular and sale price and back, and where a matched
// record differs from its store item. The conversions themselves are the shared money and status rules.
import { asciiDigits } from '../shared/digits.js';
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

// An amount as the store, or an extension of it, may write one: digits and at most one point.
const DECIMAL = /^(\d*)(?:\.(\d*))?$/;

/**
 * A store price (tomans, as text or a number) in whole rials. Group separators and spaces are
 * dropped and Persian digits read; the point is moved one place in the text before the one
 * rounding to the nearest rial, so no binary fraction creeps in (12.35 tomans are 124 rials).
 * @param {unknown} value
 * @returns {number|null} 0 for a missing or empty price; null for one that is no plain amount (a
 *   sign, letters, a second point, more than the largest exact whole number)
 */
export function storeRials(value) {
  if (value == null) return 0;
  if (typeof value !== 'string' && typeof value !== 'number') return null;
  const text = asciiDigits(String(value)).replace(/[,٬،\s]/g, '').replace('٫', '.');
  if (text === '') return 0;
  const m = DECIMAL.exec(text);
  if (!m || !(m[1] || m[2])) return null;
  const fraction = m[2] ?? '';
  const rials = Math.round(Number(`${m[1] || '0'}${fraction[0] ?? '0'}.${fraction.slice(1) || '0'}`));
  return Number.isSafeInteger(rials) ? rials : null;
}

/**
 * The record key that takes the store's sale price into the list: the page price the shop sends
 * as the store's sale price, so that the next match finds the two alike; none when that is the
 * list price itself.
 * @param {string} [source] a key of {@link SALE_PRICE_FIELDS}; "site" when unknown
 * @returns {string|null}
 */
export function saleField(source = 'site') {
  const field = SALE_PRICE_FIELDS[source] ?? SALE_PRICE_FIELDS.site;
  return field === 'price' ? null : field;
}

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
 * The store's sale price (tomans) that a push of the record would end: the store sells the item
 * on sale and the push brings no sale price of its own; 0 when none would end.
 * @param {object} x a match record with its store values in `woo`
 * @param {string} [source]
 * @returns {number}
 */
export function removedSale(x, source) {
  const storeSale = normPrice(x.woo?.sale_price);
  return storeSale > 0 && sarvelWooPrices(x, source).sale === 0 ? storeSale : 0;
}

/**
 * Where a matched record and its store item differ. `rowPrice` compares the list price (the
 * tables show it), `effectivePrice` what the store would sell at after a push (the counter).
 * When the shop keeps the store's sales and the push would leave one, the store goes on selling
 * at it, so only the regular prices are compared.
 * @param {object} x a match record with its store values in `woo`
 * @param {string} [source]
 * @param {boolean} [keepSales]
 * @returns {{rowPrice: boolean, effectivePrice: boolean, stock: boolean}}
 */
export function wooDifferences(x, source, keepSales = false) {
  const w = x.woo ?? {};
  const store = normPrice(w.price);
  const { regular, sale } = sarvelWooPrices(x, source);
  const stock = sarvelStockForSite(x.status) !== String(w.stock_status ?? '');
  if (keepSales && removedSale(x, source) > 0) {
    const differs = regular !== normPrice(w.regular_price);
    return { rowPrice: differs, effectivePrice: differs, stock };
  }
  return {
    rowPrice: sarvelPriceForSite(x.price) !== store,
    effectivePrice: (sale > 0 ? sale : regular) !== store,
    stock,
  };
}

/**
 * Whether the store keeps the item's stock status itself, from a stock quantity (its own or its
 * parent's): a stock status sent to it is ignored.
 * @param {object} [w] the store values of a match record
 * @returns {boolean}
 */
export function managesStock(w) {
  return w?.manage_stock === true || w?.manage_stock === 'parent';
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
