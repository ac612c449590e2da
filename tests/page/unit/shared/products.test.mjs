import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { findProduct, nextId, takeStoredProducts } from '../../../../page/shared/products.js';

describe('nextId', () => {
  const cases = [
    ['no records', [], 1],
    ['ids 1, 2 and 5', [{ id: 1 }, { id: 2 }, { id: 5 }], 6],
    ['ids out of order', [{ id: 9 }, { id: 3 }], 10],
    ['only a non-numeric id', [{ id: 'abc' }], 1],
    ['a non-numeric id beside numbers', [{ id: 'x' }, { id: 4 }], 5],
    ['a record without id', [{ name: 'n' }], 1],
  ];
  for (const [name, products, want] of cases) {
    it(`gives ${want} for ${name}`, () => assert.equal(nextId(products), want, name));
  }

  it('gives the id of a deleted last record again', () => {
    const products = [{ id: 1 }, { id: 2 }, { id: 5 }];
    products.push({ id: nextId(products) });
    assert.equal(nextId(products), 7);
    products.pop();
    assert.equal(nextId(products), 6);
  });
});

describe('findProduct', () => {
  const products = [{ id: 1 }, { id: 12 }, { id: 'old' }];
  const cases = [
    ['a numeric id', 12, products[1]],
    ['the id as a data-id attribute gives it', '12', products[1]],
    ['a text id of older data', 'old', products[2]],
    ['an id that is not there', 7, undefined],
    ['no id', undefined, undefined],
  ];
  for (const [name, id, want] of cases) {
    it(`finds ${name}`, () => {
      takeStoredProducts(products, { source: 'start' });
      assert.equal(findProduct(id), want, name);
    });
  }
});
