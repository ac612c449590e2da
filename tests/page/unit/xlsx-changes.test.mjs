import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  reportKey, snapshot, markChanges, clearPriceMarks, reportText,
} from '../../../page/exchange/xlsx-changes.js';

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
  // Compares `after` with `before` and gives the counts and the marked records.
  const compare = (before, after) => {
    const counts = markChanges(snapshot(before), after, NOW);
    return { counts, after };
  };

  it('marks a product whose key is new as new', () => {
    const { counts, after } = compare([{ id: 1, sku: 'A' }], [{ id: 1, sku: 'A' }, { id: 2, sku: 'B', price: 5 }]);
    assert.deepEqual(counts, { added: 1, priceChanged: 0, statusChanged: 0 });
    assert.deepEqual(after[1], { id: 2, sku: 'B', price: 5, isNew: true, updatedAt: NOW });
    assert.deepEqual(after[0], { id: 1, sku: 'A' });
  });

  it('marks a changed price with the old price', () => {
    const { counts, after } = compare([{ id: 1, sku: 'A', price: 100 }], [{ id: 1, sku: 'A', price: 120, priceChangedInBatch: false }]);
    assert.deepEqual(counts, { added: 0, priceChanged: 1, statusChanged: 0 });
    assert.deepEqual(after[0], { id: 1, sku: 'A', price: 120, previousPrice: 100, priceChangedInBatch: true, updatedAt: NOW });
  });

  const priceCases = [
    ['no price before and after', {}, {}, 0],
    ['no price before, 0 after', {}, { price: 0 }, 0],
    ['no price before, 5 after: the old price is 0', {}, { price: 5 }, 1],
    ['the same price as text and number', { price: '5' }, { price: 5 }, 0],
  ];
  for (const [name, old, now, want] of priceCases) {
    it(`price: ${name}`, () => {
      const { counts, after } = compare([{ id: 1, sku: 'A', ...old }], [{ id: 1, sku: 'A', ...now }]);
      assert.equal(counts.priceChanged, want);
      if (want) assert.equal(after[0].previousPrice, 0);
    });
  }

  it('counts a changed status, also from none, without a price mark', () => {
    const { counts, after } = compare(
      [{ id: 1, sku: 'A', status: 'موجود' }, { id: 2, sku: 'B' }],
      [{ id: 1, sku: 'A', status: 'ناموجود' }, { id: 2, sku: 'B', status: 'موجود' }],
    );
    assert.deepEqual(counts, { added: 0, priceChanged: 0, statusChanged: 2 });
    assert.deepEqual(after[0], { id: 1, sku: 'A', status: 'ناموجود', updatedAt: NOW });
  });

  it('counts a product whose SKU the import filled in as new', () => {
    const { counts, after } = compare([{ id: 1, name: 'کیبورد' }], [{ id: 1, name: 'کیبورد', sku: 'K1' }]);
    assert.equal(counts.added, 1);
    assert.equal(after[0].isNew, true);
  });

  it('compares products that share a SKU each with its own earlier state', () => {
    const before = [{ id: 1, sku: 'X', price: 100 }, { id: 2, sku: 'x', price: 200 }];
    const { counts } = compare(before, before.map((p) => ({ ...p })));
    assert.deepEqual(counts, { added: 0, priceChanged: 0, statusChanged: 0 });
  });

  it('compares a product made under a key that others had with the last of them', () => {
    const before = [{ id: 1, sku: 'X', price: 100 }, { id: 2, sku: 'X', price: 200 }];
    const { counts, after } = compare(before, [...before.map((p) => ({ ...p })), { id: 3, sku: 'x', price: 250 }]);
    assert.deepEqual(counts, { added: 0, priceChanged: 1, statusChanged: 0 });
    assert.equal(after[2].previousPrice, 200);
  });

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
    assert.equal(reportText({ added: 2, priceChanged: 10, statusChanged: 0 }), 'گزارش تغییرات Excel\nکالای جدید: 2\nتغییر قیمت: 10\nتغییر وضعیت: 0');
  });
});
