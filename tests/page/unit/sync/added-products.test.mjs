import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  LONGEST_NAME, additionPlan, isContainer, listName, listProduct, withIds,
} from '../../../../page/sync/added-products.js';
import { storeParents } from '../../../../page/sync/store-text.js';

const NOW = '2025-01-02T03:04:05.000Z';

describe('a name as the list keeps it', () => {
  const cases = [
    ['line breaks and tabs', 'چای\n\tسیاه  ممتاز ', 'چای سیاه ممتاز'],
    ['control characters', 'چای\u0000\u0007سیاه', 'چای سیاه'],
    ['half-spaces stay', 'تی‌شرت', 'تی‌شرت'],
    ['a name of the longest length stays', 'ب'.repeat(LONGEST_NAME), 'ب'.repeat(LONGEST_NAME)],
    ['a longer one is cut', 'ب'.repeat(100000), 'ب'.repeat(LONGEST_NAME - 1) + '…'],
    ['never inside a character', '😀'.repeat(LONGEST_NAME + 1), '😀'.repeat(LONGEST_NAME - 1) + '…'],
  ];
  for (const [name, text, want] of cases) it(name, () => assert.equal(listName(text), want));
});

describe('a store item as a new product of the list', () => {
  const shirt = {
    id: 10, kind: 'product', type: 'variable', name: 'تی‌شرت &amp; شلوارک', permalink: 'https://shop.example/p/shirt/',
    categories: [{ id: 1, name: '' }, { id: 2, name: 'پوشاک &amp; کیف' }, { id: 3, name: 'مردانه' }],
  };
  const parents = storeParents([shirt]);
  const made = (item, source) => listProduct(item, parents, { source, now: NOW });
  const blank = {
    sku: '', description: '', category: '', price: 0, discountPrice: 0, sitePrice: 0, purchasePrice: 0,
    wholesalePrice: 0, consumerPrice: 0, status: 'ناموجود', stock: 0, url: '', imageName: '', imageData: '',
    isNew: true, updatedAt: NOW,
  };

  it('brings the name as text, SKU, rials, stock, address and first category', () => {
    const item = {
      id: 5, kind: 'product', type: 'simple', sku: ' TEA-500 ', name: '<b>چای</b> &laquo;ممتاز&raquo;\n۵۰۰ گرمی',
      regular_price: '185000', sale_price: '169000', price: '169000', stock_status: 'instock',
      permalink: ' https://shop.example/?p=5 ', categories: [{ id: 15, name: 'نوشیدنی &amp; دمنوش' }],
    };
    assert.deepEqual(made(item), {
      record: {
        ...blank, sku: 'TEA-500', name: 'چای «ممتاز» ۵۰۰ گرمی', category: 'نوشیدنی & دمنوش', price: 1850000,
        sitePrice: 1690000, status: 'موجود', stock: 1, url: 'https://shop.example/?p=5',
      },
      unreadable: false,
    });
  });

  it('names a variation after its product and options, and takes its product\'s category and address', () => {
    const blue = {
      id: 11, kind: 'variation', type: 'variation', parent_id: 10, sku: 'SH-B', name: 'تی‌شرت &amp; شلوارک',
      attributes: [{ name: 'رنگ', option: 'آبی' }, { name: 'جنس', option: '' }, { name: 'سایز', option: 'XL' }],
      regular_price: '450000', stock_status: 'outofstock',
    };
    const { record } = made(blue);
    assert.deepEqual([record.name, record.category, record.url, record.price, record.status],
      ['تی‌شرت & شلوارک – آبی، XL', 'پوشاک & کیف', 'https://shop.example/p/shirt/', 4500000, 'ناموجود']);
    assert.equal(made({ ...blue, permalink: 'https://shop.example/p/shirt/?attribute_color=blue' }).record.url,
      'https://shop.example/p/shirt/?attribute_color=blue', 'its own address first');
  });

  const cases = [
    ['nothing but an id', { id: 9, name: undefined }, { name: 'کالای سایت ۹' }],
    ['a name of markup alone', { id: 12, name: '<b> </b>' }, { name: 'کالای سایت ۱۲' }],
    ['a sale at or above the regular price', { regular_price: '100', sale_price: '100' }, { price: 1000 }],
    ['no regular price but a current one', { regular_price: '', price: '90' }, { price: 900 }],
    ['back orders', { stock_status: 'onbackorder' }, {}],
    ['an address that is no web page', { permalink: 'javascript:alert(1)' }, {}],
    ['a SKU that is a number', { sku: 1234 }, { sku: '1234' }],
    ['a SKU that is an object', { sku: { x: 1 } }, {}],
    ['categories that are no list', { categories: 'خوراکی' }, {}],
    ['a category without a name', { categories: [{ id: 3 }] }, {}],
  ];
  for (const [name, item, want] of cases) {
    it(name, () => {
      const { record } = made({ id: 1, name: 'کالا', ...item });
      assert.deepEqual(record, { ...blank, name: 'کالا', ...want });
    });
  }

  it('says which prices it could not read, keeping what it could', () => {
    assert.deepEqual(made({ id: 1, regular_price: 'تماس بگیرید', price: '500' }).record.price, 5000);
    assert.equal(made({ id: 1, regular_price: 'تماس بگیرید' }).unreadable, true);
    assert.equal(made({ id: 1, regular_price: '100', sale_price: '۸۰ تومان' }).unreadable, true);
    assert.equal(made({ id: 1, regular_price: '1,000.5', sale_price: '' }).unreadable, false);
  });

  it('puts the sale price where the shop sends it from', () => {
    const item = { id: 1, regular_price: '100', sale_price: '80' };
    const prices = (source) => {
      const { record } = made(item, source);
      return [record.price, record.sitePrice, record.discountPrice, record.wholesalePrice];
    };
    assert.deepEqual(prices(undefined), [1000, 800, 0, 0]);
    assert.deepEqual(prices('discount'), [1000, 0, 800, 0]);
    assert.deepEqual(prices('wholesale'), [1000, 0, 0, 800]);
    assert.deepEqual(prices('sale'), [1000, 0, 0, 0], 'the list price is the sale price itself: none to keep');
  });
});

describe('what adding the ticked items does', () => {
  const shoes = { id: 20, kind: 'product', type: 'variable', name: 'کفش', categories: [{ name: 'کفش' }] };
  const items = [
    { id: 1, kind: 'product', type: 'simple', sku: 'A1', name: 'در فهرست', categories: [{ name: 'نوشیدنی' }] },
    { id: 2, kind: 'product', type: 'simple', sku: 'B-1', name: 'تازه', categories: [{ name: 'نوشیدنی' }] },
    { id: 3, kind: 'product', type: 'simple', sku: 'b–۱', name: 'تکراری' },
    { id: 4, kind: 'product', type: 'simple', sku: '', name: 'بی‌کد', regular_price: 'x' },
    shoes,
    { id: 21, kind: 'variation', parent_id: 20, sku: 'S-41', attributes: [{ option: '۴۱' }] },
    { id: 22, kind: 'product', type: 'grouped', sku: 'G', name: 'بسته' },
  ];
  const plan = additionPlan(items, items, [{ id: 1, sku: 'a1' }], { known: ['نوشیدنی'], now: NOW });

  it('adds each new SKU once, products without one too, never a product that gathers others', () => {
    assert.deepEqual(plan.records.map((r) => r.name), ['تازه', 'بی‌کد', 'کفش – ۴۱']);
    assert.deepEqual(plan.added.map((s) => s.id), [2, 4, 21]);
    assert.deepEqual([plan.variations, plan.withoutSku], [1, 1]);
    assert.deepEqual(plan.inList, ['در فهرست']);
    assert.deepEqual(plan.repeated, ['تکراری']);
    assert.deepEqual(plan.unreadable, ['بی‌کد']);
  });

  it('makes only the categories the list lacks, each once', () => {
    assert.deepEqual(plan.categories, ['کفش']);
  });

  it('numbers the products from the first free id', () => {
    assert.deepEqual(withIds(plan.records, 7).map((r) => [Object.keys(r)[0], r.id]), [['id', 7], ['id', 8], ['id', 9]]);
  });

  it('knows the products that gather others', () => {
    assert.deepEqual(items.map(isContainer), [false, false, false, false, true, false, true]);
  });
});
