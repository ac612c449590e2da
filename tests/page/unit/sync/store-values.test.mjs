import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { followTake, takePlan, takenValues } from '../../../../page/sync/store-values.js';
import { wooDifferences } from '../../../../page/sync/rules.js';

const NOW = '2025-01-02T03:04:05.000Z';
const LAMP = { id: 4, sku: 'L1', name: 'لامپ', price: 80000, sitePrice: 0, status: 'موجود', stock: 1 };
const woo = (more) => ({ id: 9, kind: 'product', regular_price: '8000', sale_price: '', price: '8000', stock_status: 'instock', ...more });

describe('the store\'s values taken into the list', () => {
  const marked = { previousPrice: 80000, priceChangedInBatch: true, updatedAt: NOW };
  const cases = [
    ['a new regular price', woo({ regular_price: '9000', price: '9000' }),
      { after: { ...LAMP, price: 90000, ...marked }, price: true, stock: false }],
    ['a sale, into the site price', woo({ sale_price: '7000', price: '7000' }),
      { after: { ...LAMP, sitePrice: 70000, updatedAt: NOW }, price: true, stock: false }],
    ['the stock alone', woo({ stock_status: 'outofstock' }),
      { after: { ...LAMP, status: 'ناموجود', stock: 0, updatedAt: NOW }, price: false, stock: true }],
    ['back orders, as the list reads them', woo({ stock_status: 'onbackorder' }),
      { after: { ...LAMP, status: 'ناموجود', stock: 0, updatedAt: NOW }, price: false, stock: true }],
    ['both', woo({ regular_price: '10,000', price: '10000', stock_status: 'outofstock' }),
      { after: { ...LAMP, price: 100000, status: 'ناموجود', stock: 0, ...marked }, price: true, stock: true }],
    ['a price in decimals, to the nearest rial', woo({ regular_price: '1000.55', price: '1000.55' }),
      { after: { ...LAMP, price: 10006, ...marked }, price: true, stock: false }],
    ['nothing that differs', woo({}), { after: null, price: false, stock: false }],
  ];
  for (const [name, w, want] of cases) {
    it(name, () => assert.deepEqual(takenValues(LAMP, w, { source: 'site', now: NOW }), { noPrice: false, ...want }));
  }

  it('takes no price the store lacks or writes unreadably, and says so', () => {
    for (const w of [woo({ regular_price: '', price: '' }), woo({ regular_price: 'تماس', price: 'تماس' })]) {
      assert.deepEqual(takenValues(LAMP, w, { now: NOW }), { after: null, price: false, stock: false, noPrice: true });
    }
    const both = takenValues(LAMP, woo({ regular_price: '', price: '', stock_status: 'outofstock' }), { now: NOW });
    assert.deepEqual([both.after.price, both.after.status, both.price, both.noPrice], [80000, 'ناموجود', false, true]);
  });

  it('puts the sale where the shop sends it from, and ends a sale the store no longer has', () => {
    const onSale = { ...LAMP, discountPrice: 60000 };
    const taken = takenValues(onSale, woo({}), { source: 'discount', now: NOW }).after;
    assert.deepEqual([taken.price, taken.discountPrice, taken.sitePrice], [80000, 0, 0]);
  });

  it('leaves the list as the store sells it: a push would change nothing', () => {
    // The list has no word for back orders, and the store's whole tomans none for a fraction:
    // such rows go on differing.
    const kept = cases.filter(([, w]) => w.stock_status !== 'onbackorder' && !w.price.includes('.'));
    assert.equal(kept.length, cases.length - 2);
    for (const [name, w] of kept) {
      const after = takenValues(LAMP, w, { source: 'site', now: NOW }).after ?? LAMP;
      const d = wooDifferences({ ...after, woo: w }, 'site');
      assert.deepEqual([d.effectivePrice, d.stock], [false, false], name);
    }
  });
});

describe('taking the store\'s values for several rows', () => {
  const record = (id, name, w) => ({ id, name, state: 'matched', woo: w });
  const products = [LAMP, { ...LAMP, id: 5, name: 'پریز' }, { ...LAMP, id: 6, name: 'کلید' }];
  const plan = takePlan([
    record(4, 'لامپ', woo({ regular_price: '9000', price: '9000', stock_status: 'outofstock' })),
    record(5, 'پریز', woo({})),
    record(6, 'کلید', woo({ regular_price: '', price: '' })),
    record(7, 'سیم', woo({ regular_price: '1' })),
  ], products, { now: NOW });

  it('counts the prices and stocks taken and names the rows it cannot change', () => {
    assert.deepEqual(plan.changes.map((c) => [c.before, c.after.price]), [[LAMP, 90000]]);
    assert.deepEqual([plan.prices, plan.stocks, plan.same, plan.gone, plan.noPrice], [1, 1, 1, ['سیم'], ['کلید']]);
  });

  it('follows the values into the match record, which then says it was taken', () => {
    const x = { ...plan.changes[0].x, pushed: { error: 'x' } };
    followTake([{ x, after: plan.changes[0].after }]);
    assert.deepEqual([x.price, x.status, x.taken, 'pushed' in x], [90000, 'ناموجود', true, false]);
  });
});
