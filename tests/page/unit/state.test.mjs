import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { nextId } from '../../../page/core/state.js';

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
});
