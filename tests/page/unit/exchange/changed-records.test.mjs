import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { changedRecords } from '../../../../page/exchange/changed-records.js';

describe('changedRecords', () => {
  const picture = `data:image/jpeg;base64,${'A'.repeat(40000)}`;
  const kept = { id: 1, name: 'کیبورد', price: 100, imageData: picture, priceChangedInBatch: false };
  const cases = [
    ['a copy with every field as it was', { ...kept }, false],
    ['a copy whose picture is an equal text of its own', { ...kept, imageData: picture.slice(0, 10) + picture.slice(10) }, false],
    ['a changed price', { ...kept, price: 120 }, true],
    ['a price given again as text', { ...kept, price: '100' }, true],
    ['a field set to undefined', { ...kept, priceChangedInBatch: undefined }, true],
    ['a field added', { ...kept, isNew: true }, true],
    ['a field added with no value', { ...kept, previousPrice: undefined }, true],
    ['a field removed', (({ name, ...rest }) => rest)(kept), true],
    ['a field swapped for another', (({ name, ...rest }) => ({ ...rest, sku: 'کیبورد' }))(kept), true],
    ['a new record', { ...kept, id: 2 }, true],
  ];
  for (const [name, after, changed] of cases) {
    it(`${changed ? 'reports' : 'leaves out'} ${name}`, () => {
      assert.deepEqual(changedRecords([kept], [after]), changed ? [after] : [], name);
    });
  }

  it('keeps the order of the list after the change and leaves out records it no longer holds', () => {
    const before = [{ id: 1, price: 1 }, { id: 2, price: 2 }, { id: 3, price: 3 }];
    const after = [{ id: 3, price: 4 }, { id: 2, price: 2 }, { id: 9, price: 9 }, { id: 1, price: 0 }];
    assert.deepEqual(changedRecords(before, after), [after[0], after[2], after[3]]);
  });

  it('compares values as the store keeps them: NaN as NaN, -0 apart from 0', () => {
    assert.deepEqual(changedRecords([{ id: 1, price: NaN }], [{ id: 1, price: NaN }]), []);
    assert.equal(changedRecords([{ id: 1, price: 0 }], [{ id: 1, price: -0 }]).length, 1);
  });
});
