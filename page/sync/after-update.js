// The review after an update, without reading the store again: each record the store took now
// holds what was written and says so; each it refused keeps its values and carries the reason.
// No DOM access.
import { normPrice } from '../shared/money.js';
import { refusalText } from './refusals.js';
import { managesStock } from './rules.js';

/**
 * Follows the update's outcome into the records it was made from.
 * @param {object[]} records the ticked match records, in the order of `items`
 * @param {object[]} items the update items posted
 * @param {Array<{ok?: boolean, error?: string}>} [details] the server's outcome of each item
 */
export function followUpdate(records, items, details) {
  records.forEach((x, i) => {
    const outcome = details?.[i];
    if (!outcome) return;
    if (!outcome.ok) {
      x.pushed = { error: refusalText(outcome.error ?? '') };
      return;
    }
    const item = items[i];
    const w = { ...x.woo, regular_price: String(item.regular_price) };
    // Without a sale price of its own, the item either ended the store's sale or kept it.
    if (!item.keep_sale) w.sale_price = item.sale_price > 0 ? String(item.sale_price) : '';
    const sale = normPrice(w.sale_price);
    w.price = sale > 0 && sale < item.regular_price ? w.sale_price : w.regular_price;
    if (!managesStock(x.woo)) w.stock_status = item.stock_status;
    x.woo = w;
    x.pushed = { done: true };
  });
}
