import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  removedSale, sarvelWooPrices, wooDifferences, sendsFreePrice, storeRials,
} from '../../../../page/sync/rules.js';

describe('prices toward the store', () => {
  const prices = [
    ['no site price', { price: 1000 }, 'site', { regular: 100, sale: 0 }],
    ['a site price below the list price', { price: 1000, sitePrice: 900 }, 'site', { regular: 100, sale: 90 }],
    ['a site price above the list price', { price: 1000, sitePrice: 1200 }, 'site', { regular: 120, sale: 0 }],
    ['a site price with no list price', { sitePrice: 900 }, 'site', { regular: 90, sale: 0 }],
    ['a site price given as text', { price: '1000', sitePrice: '900' }, 'site', { regular: 100, sale: 90 }],
    ['the discount price chosen', { price: 1000, sitePrice: 950, discountPrice: 800 }, 'discount', { regular: 100, sale: 80 }],
    ['the list price chosen', { price: 1000, sitePrice: 900 }, 'sale', { regular: 100, sale: 0 }],
    ['the wholesale price chosen', { price: 1000, wholesalePrice: 700 }, 'wholesale', { regular: 100, sale: 70 }],
    ['the consumer price chosen, above the list', { price: 1000, consumerPrice: 1100 }, 'consumer', { regular: 110, sale: 0 }],
    ['an unknown choice falls back to the site price', { price: 1000, sitePrice: 900 }, 'other', { regular: 100, sale: 90 }],
  ];
  for (const [name, p, source, want] of prices) {
    it(`prices ${name}`, () => assert.deepEqual(sarvelWooPrices(p, source), want));
  }
});

describe('wooDifferences', () => {
  const cases = [
    ['equal price and stock', { price: 900, status: 'موجود', woo: { price: '90', stock_status: 'instock' } },
      { rowPrice: false, effectivePrice: false, stock: false }],
    ['a site price below the list: rows compare the list, the counter the sale price',
      { price: 1000, sitePrice: 900, status: 'موجود', woo: { price: '100', stock_status: 'instock' } },
      { rowPrice: false, effectivePrice: true, stock: false }],
    ['stock out in the page only', { price: 900, status: 'ناموجود', woo: { price: '90', stock_status: 'instock' } },
      { rowPrice: false, effectivePrice: false, stock: true }],
    ['a store without price or stock', { price: 900, status: 'موجود', woo: {} },
      { rowPrice: true, effectivePrice: true, stock: true }],
  ];
  for (const [name, x, want] of cases) it(name, () => assert.deepEqual(wooDifferences(x, 'site'), want));

  it('knows a push that would set the regular price to 0', () => {
    assert.equal(sendsFreePrice({ price: 0 }), true);
    assert.equal(sendsFreePrice({ price: 4 }), true, '4 rials round to 0 tomans');
    assert.equal(sendsFreePrice({ price: 0, sitePrice: 900 }), false);
  });
});

describe('a store sale', () => {
  const onSale = { price: '100', regular_price: '120', sale_price: '100', stock_status: 'instock' };
  const cases = [
    // [what, record, the sale a push ends, differences as the list decides, differences keeping the sale]
    ['a store sale and no lower site price: ended unless kept; kept, the regular prices compare',
      { price: 1200, status: 'موجود', woo: onSale }, 100,
      { rowPrice: true, effectivePrice: true, stock: false }, { rowPrice: false, effectivePrice: false, stock: false }],
    ['a store sale and a new regular price: kept, still a price change',
      { price: 1300, status: 'موجود', woo: onSale }, 100,
      { rowPrice: true, effectivePrice: true, stock: false }, { rowPrice: true, effectivePrice: true, stock: false }],
    ['a lower site price of the list\'s own: a sale replaced, none ended',
      { price: 1200, sitePrice: 1000, status: 'موجود', woo: onSale }, 0,
      { rowPrice: true, effectivePrice: false, stock: false }, { rowPrice: true, effectivePrice: false, stock: false }],
    ['no store sale', { price: 1200, status: 'موجود', woo: { ...onSale, price: '120', sale_price: '' } }, 0,
      { rowPrice: false, effectivePrice: false, stock: false }, { rowPrice: false, effectivePrice: false, stock: false }],
  ];
  for (const [name, x, ended, listDecides, kept] of cases) {
    it(name, () => {
      assert.equal(removedSale(x, 'site'), ended);
      assert.deepEqual(wooDifferences(x, 'site'), listDecides);
      assert.deepEqual(wooDifferences(x, 'site', true), kept);
    });
  }
});

describe('a store price in rials', () => {
  const cases = [
    ['missing', undefined, 0],
    ['empty', '', 0],
    ['whole tomans', '1250', 12500],
    ['a number', 1250, 12500],
    ['a decimal number', 12.5, 125],
    ['two decimals, a half rounded up', '12.35', 124],
    ['three decimals', '12.345', 123],
    ['decimal zeros', '185000.00', 1850000],
    ['a point first', '.5', 5],
    ['a point last', '5.', 50],
    ['comma groups', '1,250,000', 12500000],
    ['Persian groups and digits', '۱٬۲۵۰', 12500],
    ['the Persian decimal mark', '۱۲٫۵', 125],
    ['spaces', ' 1 250 ', 12500],
    ['a sign', '-5', null],
    ['letters', '12 تومان', null],
    ['two points', '1.2.3', null],
    ['an exponent', '1e3', null],
    ['a point alone', '.', null],
    ['beyond exact whole numbers', '9'.repeat(17), null],
    ['not a number', NaN, null],
    ['an object', { amount: 5 }, null],
  ];
  for (const [name, value, want] of cases) it(name, () => assert.equal(storeRials(value), want));
});
