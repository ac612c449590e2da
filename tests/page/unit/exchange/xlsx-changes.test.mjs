import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  reportKey, snapshot, markChanges, reportText,
} from '../../../../page/exchange/xlsx-changes.js';
import { clearPriceMarks } from '../../../../page/shared/price-marks.js';

const NOW = '2024-05-01T10:20:30.400Z';

describe('reportKey', () => {
  const cases = [
    [{ sku: 'AB-1', name: 'x' }, 'ab-1'],
    [{ sku: '', name: 'Galaxy A54' }, 'galaxy a54'],
    [{ name: 'Galaxy  A54' }, 'galaxy  a54'],
    [{}, ''],
  ];
  for (const [p, want] of cases) {
    it(`${JSON.stringify(p)} → ${JSON.stringify(want)}`, () => assert.equal(reportKey(p), want));
  }
});

describe('markChanges', () => {
  const counts = (added, priceChanged, statusChanged) => ({ added, priceChanged, statusChanged });
  const A = { id: 1, sku: 'A' };
  const priced = (price, old) => ({ ...A, price, previousPrice: old, priceChangedInBatch: true, updatedAt: NOW });
  const shared = [{ id: 1, sku: 'X', price: 100 }, { id: 2, sku: 'x', price: 200 }];
  const cases = [
    // [what, before the import, after it, counts, the records after marking]
    ['a product whose key is new is new', [A], [A, { id: 2, sku: 'B', price: 5 }], counts(1, 0, 0),
      [A, { id: 2, sku: 'B', price: 5, isNew: true, updatedAt: NOW }]],
    ['a changed price is marked with the old one', [{ ...A, price: 100 }], [{ ...A, price: 120, priceChangedInBatch: false }],
      counts(0, 1, 0), [priced(120, 100)]],
    ['no price before and after is no change', [A], [A], counts(0, 0, 0), [A]],
    ['no price before and 0 after is no change', [A], [{ ...A, price: 0 }], counts(0, 0, 0), [{ ...A, price: 0 }]],
    ['no price before and 5 after changes from 0', [A], [{ ...A, price: 5 }], counts(0, 1, 0), [priced(5, 0)]],
    ['the same price as text and as number is no change', [{ ...A, price: '5' }], [{ ...A, price: 5 }], counts(0, 0, 0),
      [{ ...A, price: 5 }]],
    ['a changed status, also from none, is counted without a price mark',
      [{ ...A, status: 'موجود' }, { id: 2, sku: 'B' }], [{ ...A, status: 'ناموجود' }, { id: 2, sku: 'B', status: 'موجود' }],
      counts(0, 0, 2), [{ ...A, status: 'ناموجود', updatedAt: NOW }, { id: 2, sku: 'B', status: 'موجود', updatedAt: NOW }]],
    ['a product whose SKU the import filled in is new', [{ id: 1, name: 'کیبورد' }], [{ id: 1, name: 'کیبورد', sku: 'K1' }],
      counts(1, 0, 0), [{ id: 1, name: 'کیبورد', sku: 'K1', isNew: true, updatedAt: NOW }]],
    ['products that share a SKU each compare with their own earlier state', shared, shared, counts(0, 0, 0), shared],
    ['a product made under a key that others had compares with the last of them',
      [{ id: 1, sku: 'X', price: 100 }, { id: 2, sku: 'X', price: 200 }],
      [{ id: 1, sku: 'X', price: 100 }, { id: 2, sku: 'X', price: 200 }, { id: 3, sku: 'x', price: 250 }], counts(0, 1, 0),
      [{ id: 1, sku: 'X', price: 100 }, { id: 2, sku: 'X', price: 200 },
        { id: 3, sku: 'x', price: 250, previousPrice: 200, priceChangedInBatch: true, updatedAt: NOW }]],
  ];
  for (const [name, before, after, wantCounts, wantRecords] of cases) {
    it(name, () => {
      const marked = structuredClone(after);
      assert.deepEqual(markChanges(snapshot(before), marked, NOW), wantCounts, name);
      assert.deepEqual(marked, wantRecords, name);
    });
  }

  it('is taken from values, so later changes to the records do not reach it', () => {
    const before = [{ id: 1, sku: 'A', price: 100 }];
    const snap = snapshot(before);
    before[0].price = 300;
    assert.equal(markChanges(snap, [{ id: 1, sku: 'A', price: 300 }], NOW).priceChanged, 1);
  });
});

describe('clearPriceMarks', () => {
  it('gives copies with the mark cleared and leaves the records alone', () => {
    const before = [{ id: 1, priceChangedInBatch: true, previousPrice: 5 }, { id: 2 }];
    const out = clearPriceMarks(before);
    assert.deepEqual(out, [{ id: 1, priceChangedInBatch: false, previousPrice: 5 }, { id: 2, priceChangedInBatch: false }]);
    assert.equal(before[0].priceChangedInBatch, true);
  });
});

describe('reportText', () => {
  it('is four lines with ASCII counts', () => {
    assert.equal(reportText({ added: 2, priceChanged: 10, statusChanged: 0 }), 'گزارش تغییرات Excel\nکالای جدید: ۲\nتغییر قیمت: ۱۰\nتغییر وضعیت: ۰');
  });
});
