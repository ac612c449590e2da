import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { listCounts, selectProducts } from '../../../../page/list/rules.js';

const ALL = { search: '', category: '', status: '', sort: 'category' };
const ids = (list) => list.map((p) => p.id);

describe('selectProducts: search and filters', () => {
  // None is dated, so the "updated" order is the array's order.
  const FILTER = { ...ALL, sort: 'updated' };
  const products = [
    { id: 1, name: 'Drill X200', sku: 'DR-1', category: 'ابزار', description: 'چینی', status: 'موجود' },
    { id: 2, name: 'لامپ کم‌مصرف', sku: 'LP-9', category: 'روشنایی', description: 'Warm', status: 'ناموجود' },
    { id: 3, name: 'کابل', sku: 'CB-3', category: 'ابزار', status: 'موجود' },
    { id: 4, name: 'يخچال', category: 'لوازم', status: 'موجود' },
    { id: 5, name: 'باتری ۱۲ ولت' },
  ];
  const cases = [
    ['no search keeps everything', {}, [1, 2, 3, 4, 5]],
    ['a search of spaces is no search', { search: '   ' }, [1, 2, 3, 4, 5]],
    ['Latin letters in any case', { search: 'drill' }, [1]],
    ['the SKU', { search: 'lp-9' }, [2]],
    ['the category', { search: 'روشنایی' }, [2]],
    ['the description', { search: 'warm' }, [2]],
    ['across the space between name and SKU', { search: 'x200 dr' }, [1]],
    ['Arabic yeh is not Persian yeh', { search: 'یخچال' }, []],
    ['the same yeh matches', { search: 'يخچال' }, [4]],
    ['Persian digits are not ASCII digits', { search: '12' }, []],
    ['search with spaces around it', { search: '  کابل ' }, [3]],
    ['the category filter, exactly', { category: 'ابزار' }, [1, 3]],
    ['the category filter with another spelling', { category: 'ابزار ' }, []],
    ['the status filter', { status: 'موجود' }, [1, 3, 4]],
    ['the unavailable filter leaves out a missing status', { status: 'ناموجود' }, [2]],
    ['all three tests together', { search: 'c', category: 'ابزار', status: 'موجود' }, [3]],
  ];
  for (const [name, choice, want] of cases) {
    it(`keeps ${name}`, () => assert.deepEqual(ids(selectProducts(products, { ...FILTER, ...choice })), want, name));
  }

  it('returns the records themselves', () => {
    assert.equal(selectProducts(products, FILTER)[0], products[0]);
  });
});

describe('selectProducts: sort orders', () => {
  const products = [
    { id: 1, name: 'ژ', category: 'ب', price: 300, updatedAt: '2024-01-02T00:00:00.000Z' },
    { id: 2, name: 'ز', category: 'پ', price: 100 },
    { id: 3, name: 'ب', category: 'ب', price: 300, updatedAt: '2024-03-01T00:00:00.000Z' },
    { id: 4, name: 'پ', price: '200', updatedAt: '2024-01-02T00:00:00.000Z' },
    { id: 5, name: 'ا', category: 'ب', updatedAt: '' },
    { id: 6, category: 'پ', price: 300 },
  ];
  const cases = [
    ['category then name, products without a category first', 'category', [4, 5, 3, 1, 6, 2]],
    ['an unknown mode, as by category', 'bogus', [4, 5, 3, 1, 6, 2]],
    ['an empty mode, as by category', '', [4, 5, 3, 1, 6, 2]],
    ['name in Persian order, a missing name first', 'name', [6, 5, 3, 4, 2, 1]],
    ['price rising, a missing price as 0, ties in array order', 'priceAsc', [5, 2, 4, 1, 3, 6]],
    ['price falling, ties in array order', 'priceDesc', [1, 3, 6, 4, 2, 5]],
    ['latest change first, ties in array order, undated last', 'updated', [3, 1, 4, 2, 5, 6]],
  ];
  for (const [name, sort, want] of cases) {
    it(`orders by ${name}`, () => assert.deepEqual(ids(selectProducts(products, { ...ALL, sort })), want, name));
  }

  it('keeps names that collate equal in array order, whichever is first', () => {
    const joined = { id: 1, name: 'کتاب\u200cها' };
    const plain = { id: 3, name: 'کتابها' };
    const other = { id: 2, name: 'الف' };
    assert.deepEqual(ids(selectProducts([joined, other, plain], { ...ALL, sort: 'name' })), [2, 1, 3]);
    assert.deepEqual(ids(selectProducts([plain, other, joined], { ...ALL, sort: 'name' })), [2, 3, 1]);
  });

  it('places a name changed since the last sort by its new text', () => {
    const list = [{ id: 1, name: 'ب' }, { id: 2, name: 'پ' }];
    assert.deepEqual(ids(selectProducts(list, { ...ALL, sort: 'name' })), [1, 2]);
    list[1].name = 'آ';
    assert.deepEqual(ids(selectProducts(list, { ...ALL, sort: 'name' })), [2, 1]);
  });

  it('leaves the products array in its order', () => {
    const before = ids(products);
    selectProducts(products, { ...ALL, sort: 'priceDesc' });
    assert.deepEqual(ids(products), before);
  });
});

describe('listCounts', () => {
  const cases = [
    ['an empty list', [], { count: 0, categoryCount: 0, available: 0, unavailable: 0 }],
    ['missing and blank categories as one, a missing status as unavailable', [
      { status: 'موجود', category: 'الف' }, { category: '' }, {}, { category: '  ' }, { status: 'ناموجود', category: 'الف' },
    ], { count: 5, categoryCount: 2, available: 1, unavailable: 4 }],
    ['only available products', [{ status: 'موجود', category: 'a' }, { status: 'موجود', category: 'b' }],
      { count: 2, categoryCount: 2, available: 2, unavailable: 0 }],
  ];
  for (const [name, list, want] of cases) {
    it(`counts ${name}`, () => assert.deepEqual(listCounts(list), want, name));
  }
});
