import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { sarvelStockForSite, statusOfStock, stockOf } from '../../../../page/shared/status.js';

describe('availability words', () => {
  const toStore = [['ناموجود', 'outofstock'], ['موجود', 'instock'], ['', 'instock'], [undefined, 'instock']];
  for (const [status, want] of toStore) {
    it(`sends the status ${JSON.stringify(status)} to the store as ${want}`, () =>
      assert.equal(sarvelStockForSite(status), want));
  }

  const fromStore = [['instock', 'موجود'], ['outofstock', 'ناموجود'], ['onbackorder', 'ناموجود'], [undefined, 'ناموجود']];
  for (const [word, want] of fromStore) {
    it(`shows the store's ${JSON.stringify(word)} as ${want}`, () => assert.equal(statusOfStock(word), want));
  }

  const stock = [['موجود', 1], ['ناموجود', 0], ['', 0], [undefined, 0]];
  for (const [status, want] of stock) {
    it(`mirrors the status ${JSON.stringify(status)} as stock ${want}`, () => assert.equal(stockOf(status), want));
  }
});
