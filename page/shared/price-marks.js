// The price-change marks of a record: `previousPrice` keeps the selling price from before its last
// change, and `priceChangedInBatch` tags a price that a batch (a spreadsheet import, a bulk price
// change, prices taken from the store) changed, for the tag beside the price in the list. Every writer marks through
// `markPriceChange`; where the writers differ, they differ on purpose, and each way is named in
// `PRICE_MARKING`. No DOM access.
import { storedAmount } from './money.js';

/**
 * One way of marking.
 * @typedef {{tag: boolean, everySave: boolean}} PriceMarking
 *   tag: the price-change tag is set (else taken away); everySave: the marks are written also when
 *   the price stayed as it was
 */

/** The writers' ways of marking. */
export const PRICE_MARKING = Object.freeze({
  /** An edit in a row of the list marks only a price that changed, and takes the tag away. */
  rowEdit: Object.freeze({ tag: false, everySave: false }),
  /** The editor's save marks every save, the price changed or not, and takes the tag away. */
  editorSave: Object.freeze({ tag: false, everySave: true }),
  /** A spreadsheet import, a bulk price change or prices taken from the store mark a price they changed and tag it. */
  batch: Object.freeze({ tag: true, everySave: false }),
});

/**
 * Marks a change of the record's selling price: the price from before goes into `previousPrice`
 * and the tag is set or taken away, as `how` says. Prices compare as stored amounts (a missing one
 * is 0).
 * @param {import('./products.js').Product} record changed in place; its `price` is the new one
 * @param {unknown} before the price before the change
 * @param {PriceMarking} how
 * @returns {boolean} whether the price changed
 */
export function markPriceChange(record, before, how) {
  const old = storedAmount(before);
  const changed = storedAmount(record.price) !== old;
  if (changed || how.everySave) {
    record.previousPrice = old;
    record.priceChangedInBatch = how.tag;
  }
  return changed;
}

/**
 * Copies of the records with the tag taken away: an import takes away the tags of the one before,
 * then tags the prices it changes itself.
 * @param {import('./products.js').Product[]} products not changed
 * @returns {import('./products.js').Product[]}
 */
export function clearPriceMarks(products) {
  return products.map((p) => ({ ...p, priceChangedInBatch: false }));
}
