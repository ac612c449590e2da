import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { followUpdate } from '../../../../page/sync/after-update.js';
import { matchRowsHtml, preTicked } from '../../../../page/sync/tables.js';

const record = (woo) => ({ state: 'matched', id: 1, sku: 'A', name: 'n', price: 1500, status: 'ناموجود',
  woo: { id: 7, price: '100', regular_price: '120', sale_price: '100', stock_status: 'instock', ...woo } });
const values = ({ price, regular_price, sale_price, stock_status }) => ({ price, regular_price, sale_price, stock_status });
const item = (more) => ({ woo_id: 7, regular_price: 150, sale_price: 0, stock_status: 'outofstock', ...more });

describe('the review after an update', () => {
  const cases = [
    // [what, store values, item sent, outcome, the store values the row then shows]
    ['written: the sale ended', {}, item(), { ok: true },
      { price: '150', regular_price: '150', sale_price: '', stock_status: 'outofstock' }],
    ['written with a sale of its own', {}, item({ sale_price: 140 }), { ok: true },
      { price: '140', regular_price: '150', sale_price: '140', stock_status: 'outofstock' }],
    ['written, the store\'s sale kept', {}, item({ keep_sale: true }), { ok: true },
      { price: '100', regular_price: '150', sale_price: '100', stock_status: 'outofstock' }],
    ['written, the stock kept by quantity', { manage_stock: true }, item(), { ok: true },
      { price: '150', regular_price: '150', sale_price: '', stock_status: 'instock' }],
  ];
  for (const [name, woo, sent, outcome, shows] of cases) {
    it(name, () => {
      const x = record(woo);
      followUpdate([x], [sent], [outcome]);
      assert.deepEqual(values(x.woo), shows);
      assert.deepEqual(x.pushed, { done: true });
    });
  }

  it('says a written row is done and unticks it; keeps a refused row ticked with its reason', () => {
    const done = record({});
    const refused = { ...record({}), id: 2 };
    followUpdate([done, refused], [item(), item()], [{ ok: true }, { ok: false, error: 'این کالا در فروشگاه پیدا نشد' }]);
    assert.equal(preTicked(done, 'site'), false);
    assert.equal(preTicked(refused, 'site'), true);
    const html = matchRowsHtml([done, refused], 'all', 'site');
    assert.ok(html.includes('<td>به‌روز شد</td>'), html);
    assert.ok(html.includes('متفاوت؛ حراج فروشگاه (۱۰۰) برداشته می‌شود؛ نوشته نشد: این کالا در فروشگاه پیدا نشد'), html);
  });
});
