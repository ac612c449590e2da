import { afterEach, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  CATEGORIES_KEY, categories, categoryUnion, normalizedNames, saveCategories, savedCategories,
} from '../../../../page/shared/categories.js';
import { takeStoredProducts } from '../../../../page/shared/products.js';
import { fakeStorage } from '../fake-storage.mjs';

afterEach(() => {
  delete globalThis.localStorage;
  takeStoredProducts([], { source: 'start' });
});

describe('savedCategories', () => {
  const cases = [
    ['a missing key', undefined, []],
    ['text that is not JSON', '[broken', []],
    ['JSON that is not an array', '{"a":1}', []],
    ['JSON null', 'null', []],
    ['names with spaces and empty ones', '[" لوازم ", "", "   ", "ابزار"]', ['لوازم', 'ابزار']],
    ['numbers and repeats, kept as trimmed texts', '[12, "12", " ابزار", "ابزار", null]', ['12', '12', 'ابزار', 'ابزار']],
  ];
  for (const [name, stored, want] of cases) {
    it(`reads ${name}`, () => {
      globalThis.localStorage = fakeStorage(stored === undefined ? {} : { [CATEGORIES_KEY]: stored });
      assert.deepEqual(savedCategories(), want, name);
    });
  }
});

describe('saveCategories', () => {
  it('stores the names trimmed, without empty ones and repeats, in the order of first appearance', () => {
    globalThis.localStorage = fakeStorage();
    saveCategories(['ب', ' الف ', '', 'ب', 3, 'الف', '3', 'Tools', 'tools']);
    assert.equal(localStorage.getItem(CATEGORIES_KEY), JSON.stringify(['ب', 'الف', '3', 'Tools', 'tools']));
  });
});

describe('normalizedNames', () => {
  it('treats case and inner spaces as part of the name', () => {
    assert.deepEqual(normalizedNames(['Lamp', 'lamp', 'لوازم برقی', 'لوازم  برقی']), ['Lamp', 'lamp', 'لوازم برقی', 'لوازم  برقی']);
  });
});

describe('categoryUnion', () => {
  const cases = [
    ['nothing at all', [], [], []],
    ['saved names in Persian order, not code-point order', ['ژ', 'ز', 'پ', 'ب'], [], ['ب', 'پ', 'ز', 'ژ']],
    ['saved names joined with the names in use', ['ک'], [{ category: 'ا' }, { category: 'ک' }], ['ا', 'ک']],
    ['a product category with spaces around it', [], [{ category: '  لوازم ' }], ['لوازم']],
    ['products without a category', ['x'], [{}, { category: '' }, { category: '  ' }, { category: null }], ['x']],
    ['Latin after Persian, case kept apart', ['b', 'B', 'ی'], [{ category: 'a' }], ['ی', 'a', 'b', 'B']],
  ];
  for (const [name, saved, products, want] of cases) {
    it(`forms the list from ${name}`, () => assert.deepEqual(categoryUnion(saved, products), want, name));
  }
});

describe('categories', () => {
  it('reads the saved list and the categories of the page\'s products', () => {
    globalThis.localStorage = fakeStorage({ [CATEGORIES_KEY]: '["چراغ", "ابزار", "چراغ"]' });
    takeStoredProducts([{ id: 1, category: 'باتری' }, { id: 2, category: 'ابزار' }], { source: 'start' });
    assert.deepEqual(categories(), ['ابزار', 'باتری', 'چراغ']);
  });
});
