import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  backupRecord, backupText, backupFileName, readBackup, restoredProducts, restoredCategories,
  restoredSettings, restoredAdText, restoreQuestion, restoredMessage, BAD_SHAPE,
} from '../../../../page/exchange/backup-file.js';

const data = {
  settings: { shopName: 'فروشگاه', currency: 'toman', logo: undefined },
  categories: ['الف', 'ب'],
  products: [{ id: 2, name: 'x', sku: undefined, price: 10 }],
  adText: '',
};

describe('backupRecord', () => {
  it('writes the members in the file order with two-space indentation, leaving out empty ones', () => {
    const text = backupText(backupRecord(data, new Date('2026-03-01T10:00:00.123Z')));
    const parsed = JSON.parse(text);
    assert.deepEqual(Object.keys(parsed), ['app', 'version', 'createdAt', 'settings', 'categories', 'products', 'adText']);
    assert.equal(parsed.app, 'sarvel-price-manager');
    assert.equal(parsed.version, '1.9.31');
    assert.equal(parsed.createdAt, '2026-03-01T10:00:00.123Z');
    assert.deepEqual(Object.keys(parsed.settings), ['shopName', 'currency']);
    assert.deepEqual(Object.keys(parsed.products[0]), ['id', 'name', 'price']);
    assert.match(text, /^\{\n  "app": "sarvel-price-manager",\n  "version"/);
    assert.match(text, /\n  "categories": \[\n    "الف",\n    "ب"\n  \],/);
  });

  it('leaves out app and createdAt for the export bundle', () => {
    assert.deepEqual(Object.keys(backupRecord(data)), ['version', 'settings', 'categories', 'products', 'adText']);
  });

  it('dates the file name in UTC', () => {
    // 01:00 in Tehran is still the previous day in UTC.
    assert.equal(backupFileName(new Date('2026-03-01T01:00:00+03:30')), 'Sarvel-Price-Manager-Backup-2026-02-28.json');
  });
});

describe('readBackup', () => {
  it('takes a backup object or a bare array', () => {
    assert.equal(readBackup('{"products":[{"id":1}]}').records.length, 1);
    assert.equal(readBackup('[{"id":1},{"id":2}]').records.length, 2);
  });

  const bad = [
    ['an object without products', '{"items":[]}'],
    ['products that are not a list', '{"products":{}}'],
    ['a number', '5'],
    ['null', 'null'],
    ['a record that is not an object', '[{"id":1}, 7]'],
    ['a null record', '{"products":[null]}'],
  ];
  for (const [name, text] of bad) {
    it(`refuses ${name} with the shape message`, () => assert.throws(() => readBackup(text), { message: BAD_SHAPE }));
  }

  it('lets the parser say what is wrong with text that is not JSON', () => {
    assert.throws(() => readBackup('{oops'), SyntaxError);
  });
});

describe('restoredProducts', () => {
  const cases = [
    ['a text id becomes a number', [{ id: '7' }], [7], 0],
    ['id 0 at the fourth place gets 4', [{ id: 1 }, { id: 2 }, { id: 3 }, { id: 0 }], [1, 2, 3, 4], 0],
    ['records without ids get their places', [{}, {}, {}], [1, 2, 3], 0],
    ['a non-numeric id gets its place', [{ id: 'abc' }, { id: 'x' }], [1, 2], 0],
    ['fillers are dropped but counted in places', [{ _placeholder: true }, {}, { id: 0 }], [2, 3], 0],
    ['a later duplicate gets an id above the largest', [{ id: 5 }, { id: 2 }, { id: 5 }, {}], [5, 2, 6, 4], 1],
    ['a place that equals an explicit id is renumbered', [{ id: 2 }, {}], [2, 3], 1],
    ['several duplicates are each renumbered', [{ id: 1 }, { id: 1 }, { id: 1 }], [1, 2, 3], 2],
  ];
  for (const [name, records, ids, renumbered] of cases) {
    it(name, () => {
      const got = restoredProducts(records);
      assert.deepEqual(got.products.map((p) => p.id), ids);
      assert.equal(got.renumbered, renumbered);
    });
  }

  it('keeps every other field and leaves the file records untouched', () => {
    const records = [{ id: '3', name: 'n', imageData: 'data:image/jpeg;base64,AA' }];
    const { products } = restoredProducts(records);
    assert.deepEqual(products[0], { id: 3, name: 'n', imageData: 'data:image/jpeg;base64,AA' });
    assert.equal(records[0].id, '3');
  });
});

describe('restored categories, settings and ad text', () => {
  const products = [{ category: 'ب' }, { category: '' }, {}, { category: 'الف' }];

  it('takes the file categories when it has them, else those of the products', () => {
    assert.deepEqual(restoredCategories({ categories: ['ج'], products }, products), ['ج']);
    assert.deepEqual(restoredCategories({ products }, products), ['ب', 'الف']);
    assert.deepEqual(restoredCategories(products, products), ['ب', 'الف']);
  });

  it('lays the file settings over the defaults, or keeps the present ones', () => {
    const defaults = { currency: 'rial', theme: 'classic', nested: { a: 1 } };
    assert.deepEqual(restoredSettings({ settings: { currency: 'toman' } }, defaults),
      { currency: 'toman', theme: 'classic', nested: { a: 1 } });
    assert.notEqual(restoredSettings({ settings: {} }, defaults).nested, defaults.nested);
    assert.equal(restoredSettings({ settings: 'x' }, defaults), null);
    assert.equal(restoredSettings({ settings: [] }, defaults), null);
    assert.equal(restoredSettings({}, defaults), null);
    assert.equal(restoredSettings([], defaults), null);
  });

  it('takes the ad text only from its own member', () => {
    const cases = [[{ adText: 'تخفیف' }, 'تخفیف'], [{ adText: null }, ''], [{ adText: 0 }, ''], [{ adText: false }, ''],
      [{ adText: 12 }, '12'], [{}, undefined], [[], undefined]];
    for (const [parsed, want] of cases) assert.equal(restoredAdText(parsed), want, JSON.stringify(parsed));
  });

  it('asks with the record count and tells how many got new ids', () => {
    assert.equal(restoreQuestion(3), 'تعداد ۳ کالا بازیابی شود و اطلاعات فعلی جایگزین گردد؟');
    assert.ok(!restoredMessage(0).includes('\n'));
    assert.match(restoredMessage(2), /\n۲ کالا/);
  });
});
