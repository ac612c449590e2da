// What an update does to what the store already holds: a sale the store runs ends only when the
// shop lets it, and a stock status the store keeps by quantity is reported as not taken.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { openPanel, press, rows, seed } from './sync-panel.mjs';
import { syncForTests } from './sync-setup.mjs';

const CATALOG = [
  { id: 301, name: 'حراجی', sku: 'B1', regular_price: '120', sale_price: '100' },
  {
    id: 302, name: 'با تعداد', sku: 'B2', regular_price: '500', stock_status: 'onbackorder',
    manage_stock: true, stock_quantity: 0, backorders: 'notify',
  },
];
const PRODUCTS = [
  { id: 1, sku: 'B1', name: 'حراجی', price: 1200, status: 'موجود', stock: 1 },
  { id: 2, sku: 'B2', name: 'با تعداد', price: 5000, status: 'موجود', stock: 1 },
];
const ENDS = 'حراج فروشگاه (۱۰۰) برداشته می‌شود';

const running = syncForTests({ catalog: CATALOG, connected: true });

async function matched() {
  const s = await running.open();
  await seed(s.page, PRODUCTS);
  await openPanel(s.page);
  assert.equal((await press(s.page, 'تطبیق قیمت و موجودی')).kind, 'woo-status ok');
  return s;
}

const ticked = (page) => page.$$eval('#wooResults tbody input', (boxes) => boxes.map((b) => b.checked));
const storeItem = async (sku) => (await running.store.control('GET', 'items')).find((i) => i.sku === sku);
const apply = (page) => press(page, 'اعمال تغییرات انتخاب‌شده');

describe('a sale the store runs', () => {
  it('is shown as ending, named in the question and ended, as the list decides', async () => {
    const s = await matched();
    assert.ok((await rows(s.page, '#wooResults'))[0].join(' ').includes(ENDS));
    await s.page.locator('#wooResults tbody tr').nth(1).locator('input').setChecked(false);
    assert.equal((await apply(s.page)).text, 'به‌روزرسانی تمام شد: ۱ موفق، ۰ ناموفق.');
    assert.match(s.dialogs.at(-1).message, /\n\nحراج فروشگاه برای ۱ محصول برداشته می‌شود/);
    assert.equal((await storeItem('B1')).sale_price, '');
    await s.close();
  });

  it('is kept when the shop chooses so, and the choice is remembered', async () => {
    const s = await matched();
    await s.page.check('#wooKeepSales');
    assert.ok(!(await rows(s.page, '#wooResults'))[0].join(' ').includes(ENDS));
    assert.deepEqual(await ticked(s.page), [false, false], 'the regular prices agree, and the stock is the store\'s');
    await s.page.reload();
    await openPanel(s.page);
    assert.equal(await s.page.isChecked('#wooKeepSales'), true);
    await press(s.page, 'تطبیق قیمت و موجودی');
    await s.page.locator('#wooResults tbody tr').nth(0).locator('input').setChecked(true);
    await s.page.locator('#wooResults tbody tr').nth(1).locator('input').setChecked(false);
    assert.equal((await apply(s.page)).text, 'به‌روزرسانی تمام شد: ۱ موفق، ۰ ناموفق.');
    assert.doesNotMatch(s.dialogs.at(-1).message, /حراج/);
    const b1 = await storeItem('B1');
    assert.deepEqual([b1.regular_price, b1.sale_price], ['120', '100']);
    await s.close();
  });
});

describe('a stock status the store keeps by quantity', () => {
  it('is said in the review, not ticked, and when sent anyway reported as not taken and left out of the undo', async () => {
    const s = await matched();
    const kept = () => running.app.fetch('/woo/last-push').then((r) => r.json());
    const b2 = (await rows(s.page, '#wooResults'))[1].join(' ');
    assert.ok(b2.includes('متفاوت؛ موجودی با تعداد مدیریت می‌شود'), b2);
    assert.deepEqual(await ticked(s.page), [true, false]);
    await s.page.locator('#wooResults tbody tr').nth(1).locator('input').setChecked(true);
    assert.deepEqual(await apply(s.page), { text: 'به‌روزرسانی تمام شد: ۱ موفق، ۱ ناموفق.', kind: 'woo-status err' });
    // The review follows: the written row says so and is unticked, the refused one keeps its tick.
    const after = await rows(s.page, '#wooResults');
    assert.equal(after[0][7], 'به‌روز شد');
    assert.match(after[1][7], /^برابر؛ نوشته نشد: فروشگاه این تغییر را کامل نگرفت/);
    assert.deepEqual(await ticked(s.page), [false, true]);
    assert.deepEqual((await rows(s.page, '#wooPushResults'))[0].slice(1), [
      'با تعداد', 'B2', 'ناموفق',
      'فروشگاه این تغییر را کامل نگرفت: موجودی این کالا در فروشگاه با تعداد مدیریت می‌شود؛ وضعیت موجودی تغییر نکرد',
    ]);
    assert.equal((await storeItem('B2')).stock_status, 'onbackorder');
    assert.equal((await kept()).count, 1, 'the undo takes back the sale ended, nothing of the stock');
    await s.close();
  });
});
