import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { PRICE_MARKING, markPriceChange } from '../../../../page/shared/price-marks.js';

describe('markPriceChange', () => {
  const OLD_MARKS = { previousPrice: 700, priceChangedInBatch: true };
  const cases = [
    ['a row edit marks a changed price and takes the tag away', 'rowEdit', 1000, 1200, true, { previousPrice: 1000, priceChangedInBatch: false }],
    ['a row edit leaves an unchanged price unmarked', 'rowEdit', 1000, 1000, false, OLD_MARKS],
    ['the editor marks a changed price', 'editorSave', 1000, 1200, true, { previousPrice: 1000, priceChangedInBatch: false }],
    ['the editor marks every save, the price unchanged too', 'editorSave', '1000', 1000, false, { previousPrice: 1000, priceChangedInBatch: false }],
    ['a batch tags a changed price', 'batch', 1000, 900, true, { previousPrice: 1000, priceChangedInBatch: true }],
    ['a batch counts a missing price as 0', 'batch', undefined, 900, true, { previousPrice: 0, priceChangedInBatch: true }],
    ['a batch leaves an unchanged price as it was', 'batch', 1000, '1000', false, OLD_MARKS],
  ];
  for (const [name, way, before, price, changed, marks] of cases) {
    it(name, () => {
      const record = { price, ...OLD_MARKS };
      assert.equal(markPriceChange(record, before, PRICE_MARKING[way]), changed);
      assert.deepEqual(record, { price, ...marks });
    });
  }
});
