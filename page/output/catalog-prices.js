// The catalog's amounts: which prices a product shows under each price mode, and how one amount
// is written. Pure: no DOM, so Node tests import it.
import { shownAmount, storedAmount } from '../shared/money.js';
import { fmt } from '../shared/format.js';

/** @typedef {import('../shared/products.js').Product} Product */

/**
 * The product's price values under the price mode, in order, before zero amounts are dropped.
 * The site, wholesale and consumer modes fall back to `price` where their own amount is 0 or
 * missing; an empty or unknown mode is "sale-discount".
 * @param {Product} product
 * @param {string} priceMode one of "sale-discount", "sale", "site", "wholesale", "consumer", "all"
 * @returns {number[]} amounts in rials
 */
export function priceColumns(product, priceMode) {
  const price = storedAmount(product.price);
  switch (priceMode) {
    case 'sale': return [price];
    case 'site': return [storedAmount(product.sitePrice) || price];
    case 'wholesale': return [storedAmount(product.wholesalePrice) || price];
    case 'consumer': return [storedAmount(product.consumerPrice) || price];
    case 'all': return [
      storedAmount(product.purchasePrice), price, storedAmount(product.wholesalePrice),
      storedAmount(product.consumerPrice), storedAmount(product.discountPrice),
    ];
    default: return [price, storedAmount(product.discountPrice)];
  }
}

/**
 * The amounts that the product's price cell shows: its price values without the zero ones.
 * @param {Product} product
 * @param {string} priceMode
 * @returns {number[]} amounts in rials
 */
export function shownAmounts(product, priceMode) {
  return priceColumns(product, priceMode).filter((value) => value !== 0);
}

/**
 * One amount as the catalog writes it: in tomans (a tenth) when the unit is "toman", else in
 * rials; rounded to a whole number, halves up; Persian digits with «٬» between groups of
 * three. Unlike the list view, which keeps the toman fraction.
 * @param {number} rials
 * @param {string} currency "toman", or anything else for rials
 * @returns {string} such as "۱٬۲۵۰٬۰۰۰"
 */
export function catalogAmount(rials, currency) {
  return fmt(Math.round(shownAmount(rials, currency))); // fmt never writes "-0"
}
