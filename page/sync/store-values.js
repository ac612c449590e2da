// The store's values taken into the list, for the matched rows turned from «فهرست ← سایت» to
// «سایت ← فهرست»: where the prices differ, the store's regular price becomes the list price and its
// sale the price the shop sends as the sale price, marked as a batch marks a price; where the stock
// differs, the store's stock word. No DOM access.
import { PRICE_MARKING, markPriceChange } from '../shared/price-marks.js';
import { storedAmount } from '../shared/money.js';
import { statusOfStock, stockOf } from '../shared/status.js';
import { postedProduct } from './items.js';
import { saleField, storeRials, wooDifferences } from './rules.js';

/**
 * A list product with the store's values taken, as far as they differ.
 * @param {import('../shared/products.js').Product} product the list's record as it is now
 * @param {object} woo the store values of its match record
 * @param {{source?: string, keepSales?: boolean, now: string}} how the shop's sale-price choice and
 *   whether it keeps the store's sales (as the comparison reads them); the ISO time of the change
 * @returns {{after: import('../shared/products.js').Product|null, price: boolean, stock: boolean,
 *   noPrice: boolean}} after: null when nothing changes; noPrice: the prices differ but the store
 *   has no price to take
 */
export function takenValues(product, woo, { source, keepSales, now }) {
  const d = wooDifferences({ ...product, woo }, source, keepSales);
  const after = { ...product };
  const taken = { price: false, stock: false, noPrice: false };
  if (d.rowPrice || d.effectivePrice) {
    const regular = storeRials(woo.regular_price) || storeRials(woo.price);
    if (regular > 0) {
      const field = saleField(source);
      const sale = storeRials(woo.sale_price);
      after.price = regular;
      if (field) after[field] = sale > 0 && sale < regular ? sale : 0;
      taken.price = markPriceChange(after, product.price, PRICE_MARKING.batch) ||
        Boolean(field && storedAmount(after[field]) !== storedAmount(product[field]));
    } else {
      taken.noPrice = true;
    }
  }
  if (d.stock) {
    after.status = statusOfStock(woo.stock_status);
    after.stock = stockOf(after.status);
    taken.stock = after.status !== product.status;
  }
  if (!taken.price && !taken.stock) return { after: null, ...taken };
  after.updatedAt = now;
  return { after, ...taken };
}

/**
 * What taking the store's values for these match records does: the products it changes, how many
 * take a price and how many a stock, and the names of those it cannot change.
 * @param {object[]} records match records, each with `woo`
 * @param {import('../shared/products.js').Product[]} products the list
 * @param {{source?: string, keepSales?: boolean, now: string}} how
 * @returns {{changes: Array<{x: object, before: object, after: object}>, prices: number,
 *   stocks: number, same: number, gone: string[], noPrice: string[]}} same: records that already
 *   agree; gone: records whose product the list no longer holds
 */
export function takePlan(records, products, how) {
  const byId = new Map(products.map((p) => [p.id, p]));
  const plan = { changes: [], prices: 0, stocks: 0, same: 0, gone: [], noPrice: [] };
  for (const x of records) {
    const name = String(x.name ?? '');
    const product = byId.get(x.id);
    if (!product) {
      plan.gone.push(name);
      continue;
    }
    const taken = takenValues(product, x.woo ?? {}, how);
    if (taken.noPrice) plan.noPrice.push(name);
    if (!taken.after) {
      if (!taken.noPrice) plan.same += 1;
      continue;
    }
    plan.changes.push({ x, before: product, after: taken.after });
    if (taken.price) plan.prices += 1;
    if (taken.stock) plan.stocks += 1;
  }
  return plan;
}

/**
 * Follows the values taken into the match records they came from: each holds the list's new
 * values, so that the review shows it agreeing with the store, and says it was taken.
 * @param {Array<{x: object, after: object}>} changes
 */
export function followTake(changes) {
  for (const { x, after } of changes) {
    Object.assign(x, postedProduct(after));
    delete x.pushed;
    x.taken = true;
  }
}
