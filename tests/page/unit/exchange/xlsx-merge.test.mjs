import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  readStatus, excelSerialToText, mergeRows, summaryText,
} from '../../../../page/exchange/xlsx-merge.js';
import { mapColumns, pickCol, HEADER_VARIANTS } from '../../../../page/exchange/xlsx-columns.js';
import { NO_CATEGORY_HEADING } from '../../../../page/shared/categories.js';
import { AVAILABLE } from '../../../../page/shared/status.js';

describe('readStatus', () => {
  const cases = [
    ['موجود', undefined, 'موجود'],
    ['ناموجود', undefined, 'ناموجود'],
    ['فعلا ناموجود است', undefined, 'ناموجود'],
    ['0', undefined, 'ناموجود'],
    ['2', undefined, 'ناموجود'],
    ['FALSE', undefined, 'ناموجود'],
    ['False', undefined, 'ناموجود'],
    ['1', undefined, 'موجود'],
    ['true', undefined, 'موجود'],
    ['هر متن دیگری', undefined, 'موجود'],
    ['', undefined, 'موجود'],
    ['', '2', 'ناموجود'],
    ['', '1', 'موجود'],
    ['', '3', 'موجود'],
    ['=IF(B2=1,"موجود","ناموجود")', '2', 'ناموجود'],
    ['=B2', '1', 'موجود'],
    ['موجود', '2', 'موجود'],
    ['  ', '2', 'ناموجود'],
  ];
  for (const [cell, code, want] of cases) {
    it(`${JSON.stringify(cell)} with code ${code} → ${want}`, () => assert.equal(readStatus(cell, code), want));
  }
});

describe('excelSerialToText', () => {
  const cases = [[undefined, ''], [null, ''], ['  a b  ', 'a b'], ['45123', '45123'], [12.5, '12.5']];
  for (const [input, want] of cases) {
    it(`${JSON.stringify(input)} → ${JSON.stringify(want)}`, () => assert.equal(excelSerialToText(input), want));
  }
});

// Merges data rows under the given headers, columns picked as for a header row in row 1.
const merge = (products, headers, ...data) => {
  const map = { layout: 'header', start: 1 };
  for (const [field, variants] of Object.entries(HEADER_VARIANTS)) map[field] = pickCol(headers, variants);
  return mergeRows(products, { rows: [headers, ...data], links: [] }, map);
};
const FULL = ['نام کالا', 'کد کالا', 'توضیحات', 'دسته بندی', 'قیمت', 'قیمت تخفیف دار', 'وضعیت', 'لینک'];

describe('mergeRows', () => {
  it('makes a new product of an unknown row, with the next id and empty picture fields', () => {
    const before = [{ id: 4, name: 'الف' }, { id: 'x', name: 'ب' }];
    const out = merge(before, FULL, ['کیبورد', 'K1', 'بی‌سیم', 'جانبی', '1,000', '900', 'ناموجود', 'shop.test/k1']);
    assert.deepEqual(out.products[2], {
      id: 5, imageName: '', imageData: '', name: 'کیبورد', sku: 'K1', description: 'بی‌سیم', category: 'جانبی',
      price: 1000, discountPrice: 900, url: 'shop.test/k1', status: 'ناموجود', stock: 0,
    });
    assert.deepEqual([out.added, out.updated, out.skipped], [1, 0, 0]);
  });

  it('gives the new products of one import consecutive ids, the first of an empty list 1', () => {
    const out = merge([], ['نام', 'قیمت'], ['a', '1'], ['b', '2'], ['c', '3']);
    assert.deepEqual(out.products.map((p) => p.id), [1, 2, 3]);
  });

  it('leaves the given list and its records unchanged', () => {
    const before = [{ id: 1, name: 'کیبورد', price: 5 }];
    const out = merge(before, ['نام', 'قیمت'], ['کیبورد', '7'], ['ماوس', '1']);
    assert.deepEqual(before, [{ id: 1, name: 'کیبورد', price: 5 }]);
    assert.notEqual(out.products[0], before[0]);
    assert.equal(out.products[0].price, 7);
  });

  it('counts rows without a name as skipped and changes nothing for them', () => {
    const out = merge([{ id: 1, name: 'a', sku: 'K' }], ['نام', 'کد', 'قیمت'], ['', 'K', '5'], ['   ', 'K', '6'], []);
    assert.deepEqual([out.added, out.updated, out.skipped], [0, 0, 3]);
    assert.deepEqual(out.products, [{ id: 1, name: 'a', sku: 'K' }]);
  });

  it('makes one product of the same product named twice: the later row wins, 1 added and 1 updated', () => {
    const out = merge([], FULL, ['کیبورد', 'K1', 'اول', 'الف', '100', '', 'موجود', ''], ['کیبورد', 'K1', 'دوم', 'ب', '200', '', 'ناموجود', '']);
    assert.equal(out.products.length, 1);
    assert.deepEqual(out.products[0], {
      id: 1, imageName: '', imageData: '', name: 'کیبورد', sku: 'K1', description: 'دوم', category: 'ب', price: 200, status: 'ناموجود', stock: 0,
    });
    assert.deepEqual([out.added, out.updated], [1, 1]);
  });

  const nameMatches = [
    ['other spacing', 'گوشی  سامسونگ  A54 '],
    ['a zero-width non-joiner for a space', 'گوشی\u200Cسامسونگ A54'],
    ['letter case', 'گوشی سامسونگ a54'],
  ];
  for (const [name, rowName] of nameMatches) {
    it(`matches by name across ${name} when no product has the row's SKU, and gives it the row's SKU`, () => {
      const before = [{ id: 1, name: 'کیف', sku: 'B1' }, { id: 2, name: 'گوشی سامسونگ A54', sku: 'OLD', price: 5 }];
      const out = merge(before, ['نام', 'کد', 'قیمت'], [rowName, 'NEW-54', '9']);
      assert.deepEqual(out.products[1], { id: 2, name: rowName.trim(), sku: 'NEW-54', price: 9, category: 'بدون دستهبندی', status: 'موجود', stock: 1 });
      assert.deepEqual([out.added, out.updated], [0, 1]);
    });
  }

  const matching = [
    // [rule, products before, headers, rows, [id, name, SKU, price] of each product after]
    ['matches by SKU first, across case, spacing and joiners, and renames the product',
      [{ id: 1, name: 'ماوس', sku: 'X' }, { id: 2, name: 'کیبورد', sku: 'KB 1' }], ['نام', 'کد'], [['ماوس', 'kb\u200C1']],
      [[1, 'ماوس', 'X', undefined], [2, 'ماوس', 'kb\u200C1', undefined]]],
    ['takes the first of several products with the same SKU',
      [{ id: 1, name: 'a', sku: 'S' }, { id: 2, name: 'b', sku: 's' }], ['نام', 'کد', 'قیمت'], [['c', 'S', '5']],
      [[1, 'c', 'S', 5], [2, 'b', 's', undefined]]],
    ['keeps the stored SKU when the SKU cell is empty',
      [{ id: 1, name: 'کیبورد', sku: 'K1' }], ['نام', 'کد', 'قیمت'], [['کیبورد', '', '5'], ['ماوس', '  ', '6']],
      [[1, 'کیبورد', 'K1', 5], [2, 'ماوس', '', 6]]],
    ['follows names and SKUs that earlier rows of the file changed',
      [{ id: 1, name: 'قدیم', sku: 'K1' }], ['نام', 'کد', 'قیمت'], [['جدید', 'K1', '1'], ['جدید', '', '2'], ['قدیم', '', '3']],
      [[1, 'جدید', 'K1', 2], [2, 'قدیم', '', 3]]],
    ['does not match a SKU or name cell of joiners alone to a product without one',
      [{ id: 1, name: 'بی کد' }], ['نام', 'کد'], [['\u200F', 'x'], ['کیبورد', '\u200C']],
      [[1, 'بی کد', undefined, undefined], [2, '\u200F', 'x', undefined], [3, 'کیبورد', '\u200C', undefined]]],
    ['gives a row with a SKU its own product rather than the one an earlier row made under its name',
      [], ['نام', 'کد'], [['ماوس 2866', 'BS-2866'], ['ماوس 2866', 'XI-2866']],
      [[1, 'ماوس 2866', 'BS-2866', undefined], [2, 'ماوس 2866', 'XI-2866', undefined]]],
    ['gives a row with a SKU its own product rather than a stored one an earlier row gave another SKU',
      [{ id: 1, name: 'ماوس' }], ['نام', 'کد'], [['ماوس', 'A'], ['ماوس', 'B']],
      [[1, 'ماوس', 'A', undefined], [2, 'ماوس', 'B', undefined]]],
    ['lets a row without a SKU take by name the product an earlier row made',
      [], ['نام', 'کد', 'قیمت'], [['ماوس', 'A', '1'], ['ماوس', '', '2']],
      [[1, 'ماوس', 'A', 2]]],
    ['lets a row with a SKU take by name a stored product that an earlier row updated without a SKU',
      [{ id: 1, name: 'ماوس', sku: 'K1' }], ['نام', 'کد', 'قیمت'], [['ماوس', '', '1'], ['ماوس', 'K2', '2']],
      [[1, 'ماوس', 'K2', 2]]],
  ];
  for (const [rule, before, headers, rows, want] of matching) {
    it(rule, () => {
      const out = merge(before, headers, ...rows);
      assert.deepEqual(out.products.map((p) => [p.id, p.name, p.sku, p.price]), want);
    });
  }

  const fieldCases = [
    ['an empty description cell empties the description', ['نام', 'توضیحات'], ['a', ''], { description: 'old' }, { description: '' }],
    ['no description column keeps it', ['نام'], ['a'], { description: 'old' }, { description: 'old' }],
    ['an empty category cell keeps the category', ['نام', 'دسته'], ['a', ' '], { category: 'قدیم' }, { category: 'قدیم' }],
    ['an empty category without one gives the no-category name', ['نام', 'دسته'], ['a', ''], {}, { category: 'بدون دستهبندی' }],
    ['an empty price cell keeps the price', ['نام', 'قیمت'], ['a', ''], { price: 5 }, { price: 5 }],
    ['a price cell of spaces sets 0', ['نام', 'قیمت'], ['a', '  '], { price: 5 }, { price: 0 }],
    ['a missing price cell keeps the price', ['نام', 'قیمت'], ['a'], { price: 5 }, { price: 5 }],
    ['an empty discount cell keeps it', ['نام', 'قیمت ویژه'], ['a', ''], { discountPrice: 5 }, { discountPrice: 5 }],
    ['an empty link cell keeps the link', ['نام', 'لینک'], ['a', ''], { url: 'x' }, { url: 'x' }],
    ['no status column keeps the status', ['نام'], ['a'], { status: 'ناموجود', stock: 0 }, { status: 'ناموجود', stock: 0 }],
    ['no status column and none stored gives available', ['نام'], ['a'], {}, { status: 'موجود', stock: 1 }],
    ['an empty status cell with code 2 in column B', ['وضعیت', 'کد', 'نام'], ['', '2', 'a'], {}, { status: 'ناموجود', stock: 0 }],
    ['fields the import does not read stay', ['نام', 'قیمت'], ['a', '1'], { sitePrice: 3, purchasePrice: 4, wholesalePrice: 5, consumerPrice: 6, imageData: 'd' },
      { sitePrice: 3, purchasePrice: 4, wholesalePrice: 5, consumerPrice: 6, imageData: 'd' }],
  ];
  for (const [name, headers, row, stored, want] of fieldCases) {
    it(name, () => {
      const out = merge([{ id: 1, name: 'a', ...stored }], headers, row);
      const p = out.products[0];
      assert.deepEqual(Object.fromEntries(Object.keys(want).map((k) => [k, p[k]])), want);
    });
  }

  it('reads the older layout: status, code, price, name, category and link', () => {
    const sheet = { rows: [['', '2', '1,000', 'پایه خنک کننده', 'جانبی', 'shop.test/c'], ['موجود', '2', 'x', 'هدفون', 'صوتی', '']], links: [] };
    const out = mergeRows([], sheet, mapColumns(sheet.rows));
    assert.deepEqual(out.products.map(({ name, price, status, category, url, sku }) => ({ name, price, status, category, url, sku })), [
      { name: 'پایه خنک کننده', price: 1000, status: 'ناموجود', category: 'جانبی', url: 'shop.test/c', sku: '' },
      { name: 'هدفون', price: 0, status: 'موجود', category: 'صوتی', url: undefined, sku: '' },
    ]);
  });
});

describe('mergeRows, the exported workbook', () => {
  const EXPORTED = ['ردیف', 'لینک محصول', 'کد یا مدل', 'نام کالا', 'توضیحات', 'دستهبندی', 'قیمت', 'وضعیت'];
  const merge = (products, ...data) => {
    const sheet = { rows: [EXPORTED, ...data.map((d) => d.row)], links: [, ...data.map((d) => d.link && [, d.link])] }; // eslint-disable-line no-sparse-arrays
    return mergeRows(products, sheet, mapColumns(sheet.rows));
  };

  it('passes over category heading rows without counting them and takes links from hyperlinks', () => {
    const out = merge([],
      { row: ['موبایل'] },
      { row: ['1', 'مشاهده محصول', 'A1', 'گوشی', '', 'موبایل', '100', 'موجود'], link: 'https://shop.test/a1' },
      { row: ['2', '', '', '', '', 'موبایل', '0', ''] });
    assert.deepEqual([out.added, out.updated, out.skipped], [1, 0, 1]);
    assert.equal(out.products[0].url, 'https://shop.test/a1');
  });

  it('gives each row of a shared SKU its own product, by name, in an empty list too', () => {
    const rows = [
      { row: ['1', '', 'X', 'آبی', '', 'موبایل', '100', 'موجود'] },
      { row: ['2', '', 'X', 'مشکی', '', 'موبایل', '200', 'ناموجود'] },
    ];
    const fresh = merge([], ...rows);
    assert.deepEqual(fresh.products.map((p) => [p.id, p.name, p.price]), [[1, 'آبی', 100], [2, 'مشکی', 200]]);
    const again = merge([{ id: 1, sku: 'X', name: 'مشکی' }, { id: 2, sku: 'x', name: 'آبی' }], ...rows);
    assert.deepEqual(again.products.map((p) => [p.id, p.name, p.price]), [[1, 'مشکی', 200], [2, 'آبی', 100]]);
  });

  it('updates the product with the row\'s SKU after the list renamed it', () => {
    const out = merge([{ id: 1, sku: 'K', name: 'نام تازه' }], { row: ['1', '', 'K', 'نام قدیم', '', 'الف', '5', 'موجود'] });
    assert.deepEqual([out.added, out.updated, out.products[0].name], [0, 1, 'نام قدیم']);
  });

  it('leaves the category and status of a product filed under no category and without status as they are', () => {
    const out = merge([{ id: 1, sku: 'K', name: 'a', category: '', stock: 1 }], { row: ['1', '', 'K', 'a', '', 'بدون دستهبندی', '5', ''] });
    assert.deepEqual(out.products[0], { id: 1, sku: 'K', name: 'a', category: '', stock: 1, description: '', price: 5 });
  });
});

describe('summaryText', () => {
  it('is four lines with ASCII counts', () => {
    assert.equal(summaryText({ added: 12, updated: 3, skipped: 0 }), 'ورود اطلاعات انجام شد.\nکالای جدید: ۱۲\nبه‌روزرسانی: ۳\nردیف ردشده: ۰');
  });
});

describe('the template\'s purchase, wholesale and consumer prices', () => {
  const stored = { id: 1, name: 'ماوس', sku: 'M1', price: 100, purchasePrice: 70, wholesalePrice: 80, consumerPrice: 110 };
  const cases = [
    ['filled cells replace the stored prices', ['ماوس', 'M1', '120', '75', '85', '130'],
      { price: 120, purchasePrice: 75, wholesalePrice: 85, consumerPrice: 130 }],
    ['empty cells keep the stored prices', ['ماوس', 'M1', '', '', '', ''],
      { price: 100, purchasePrice: 70, wholesalePrice: 80, consumerPrice: 110 }],
    ['missing cells keep them too', ['ماوس', 'M1', '120'],
      { price: 120, purchasePrice: 70, wholesalePrice: 80, consumerPrice: 110 }],
    ['thousands separators are dropped, as in the price', ['ماوس', 'M1', '1,200', '7,500', '8،500', '1,300,000'],
      { price: 1200, purchasePrice: 7500, wholesalePrice: 8500, consumerPrice: 1300000 }],
  ];
  const headers = ['نام کالا', 'کد کالا', 'قیمت فروش', 'قیمت خرید', 'قیمت همکاری', 'قیمت مصرف\u200Cکننده'];
  for (const [name, row, want] of cases) {
    it(name, () => {
      const [p] = merge([stored], headers, row).products;
      assert.deepEqual({ price: p.price, purchasePrice: p.purchasePrice, wholesalePrice: p.wholesalePrice, consumerPrice: p.consumerPrice }, want);
    });
  }

  it('a sheet without those columns leaves them as they were, and a new product without them', () => {
    const { products } = merge([stored], ['نام کالا', 'کد کالا', 'قیمت فروش'], ['ماوس', 'M1', '120'], ['کیبورد', 'K1', '90']);
    assert.deepEqual(products[0], { ...stored, price: 120, category: NO_CATEGORY_HEADING, status: AVAILABLE, stock: 1 });
    assert.equal(['purchasePrice', 'wholesalePrice', 'consumerPrice'].some((f) => f in products[1]), false);
  });
});
