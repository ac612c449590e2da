// The pushes as the store takes them: exactly the ticked rows are written, a refused or partial
// push shows each item's reason in red and leaves the failed items as they were, and the last
// push can be taken back. In Chromium against the real executable and the stand-in store.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { openPanel, press, seed } from './sync-panel.mjs';
import { syncForTests } from './sync-setup.mjs';

// Store prices are tomans, page prices rials: every product differs in price. Fixed ids keep a
// match served from the app's kept scan valid when a test puts the catalog back.
const CATALOG = [
  { id: 101, name: 'الف', sku: 'A1', regular_price: '100' },
  { id: 102, name: 'ب', sku: 'A2', regular_price: '200' },
  { id: 103, name: 'پ', sku: 'A3', regular_price: '300' },
];
const product = (id, sku, name, price) => ({ id, sku, name, price, status: 'موجود', stock: 1 });
const PRODUCTS = [product(1, 'A1', 'الف', 1500), product(2, 'A2', 'ب', 2500), product(3, 'A3', 'پ', 3500)];

const running = syncForTests({ catalog: CATALOG, connected: true });

async function matched() {
  const s = await running.open();
  await seed(s.page, PRODUCTS);
  await openPanel(s.page);
  await press(s.page, 'تطبیق قیمت و موجودی');
  return s;
}

const prices = async () => (await running.store.control('GET', 'items')).map((i) => i.regular_price);
const idOf = async (sku) => (await running.store.control('GET', 'items')).find((i) => i.sku === sku).id;
const failedRows = (page) => page.$$eval('#wooPushResults tbody tr', (trs) => trs.map((tr) => [...tr.cells].map((td) => td.textContent)));

describe('a push', () => {
  it('writes exactly the rows ticked by hand', async () => {
    const s = await matched();
    const rows = s.page.locator('#wooResults tbody tr');
    await rows.nth(0).locator('input').setChecked(false);
    await rows.nth(2).locator('input').setChecked(false);
    assert.deepEqual(await press(s.page, 'اعمال تغییرات انتخاب‌شده'),
      { text: 'به‌روزرسانی تمام شد: ۱ موفق، ۰ ناموفق.', kind: 'woo-status ok' });
    const writes = (await running.store.control('GET', 'log')).filter((e) => e.method !== 'GET');
    assert.deepEqual(writes.map((e) => [e.path, JSON.parse(e.body).update.map((u) => u.id)]),
      [['/wp-json/wc/v3/products/batch', [await idOf('A2')]]]);
    assert.deepEqual(await prices(), ['100', '250', '300']);
    assert.equal(await s.page.isHidden('#wooPushResults'), true);
    await s.close();
  });

  it('refused by a read-only key shows red and each item\'s reason, and changes nothing', async () => {
    const s = await matched();
    await running.store.control('POST', 'permissions', { permissions: 'read' });
    assert.deepEqual(await press(s.page, 'اعمال تغییرات انتخاب‌شده'),
      { text: 'به‌روزرسانی تمام شد: ۰ موفق، ۳ ناموفق.', kind: 'woo-status err' });
    const rows = await failedRows(s.page);
    assert.deepEqual(rows.map((r) => r.slice(0, 4)), [['۱', 'الف', 'A1', 'ناموفق'], ['۲', 'ب', 'A2', 'ناموفق'], ['۳', 'پ', 'A3', 'ناموفق']]);
    for (const r of rows) assert.equal(r[4], 'کلید API فروشگاه اجازهٔ این کار را ندارد؛ در ووکامرس کلیدی با دسترسی Read/Write بسازید و آن را ذخیره کنید.'
      + ' پیام فروشگاه: «\u2068The API key provided does not have write permissions.\u2069»');
    assert.deepEqual(await prices(), ['100', '200', '300']);
    await s.close();
  });

  it('with one item refused shows red, that item\'s reason as the store gave it, and writes the rest', async () => {
    const s = await matched();
    await running.store.control('POST', 'faults', {
      item: await idOf('A2'), status: 400,
      body: JSON.stringify({ code: 'woocommerce_rest_invalid_price', message: 'قیمت این کالا قفل است.', data: { status: 400 } }),
    });
    assert.deepEqual(await press(s.page, 'اعمال تغییرات انتخاب‌شده'),
      { text: 'به‌روزرسانی تمام شد: ۲ موفق، ۱ ناموفق.', kind: 'woo-status err' });
    assert.deepEqual(await failedRows(s.page), [['۱', 'ب', 'A2', 'ناموفق',
      'فروشگاه این کالا را نپذیرفت: قیمت این کالا قفل است. (woocommerce_rest_invalid_price)']]);
    assert.deepEqual(await prices(), ['150', '200', '350']);
    await s.close();
  });

  it('skips and reports an item the store changed after the match', async () => {
    const s = await matched();
    await running.store.control('PUT', 'catalog', [CATALOG[0], { ...CATALOG[1], regular_price: '222' }, CATALOG[2]]);
    assert.deepEqual(await press(s.page, 'اعمال تغییرات انتخاب‌شده'), {
      text: 'به‌روزرسانی تمام شد: ۲ موفق، ۱ ناموفق. ۱ کالا پس از تطبیق در سایت تغییر کرده بود و نوشته نشد.',
      kind: 'woo-status err',
    });
    assert.deepEqual(await failedRows(s.page), [['۱', 'ب', 'A2', 'تغییر در سایت',
      'پس از تطبیق در فروشگاه تغییر کرده است و نوشته نشد: قیمت عادی در فروشگاه «222»، در بازبینی «200»']]);
    assert.deepEqual(await prices(), ['150', '222', '350']);
    await s.close();
  });

  it('can be taken back after a confirmation naming the count', async () => {
    const s = await matched();
    await press(s.page, 'اعمال تغییرات انتخاب‌شده');
    assert.deepEqual(await prices(), ['150', '250', '350']);
    // The button follows the server's answer, which may come just after the status line.
    const undoable = (want) => s.page.waitForFunction((enabled) => !document.getElementById('wooUndo').disabled === enabled, want);
    await undoable(true);
    assert.deepEqual(await press(s.page, 'بازگرداندن آخرین به‌روزرسانی'),
      { text: 'بازگرداندن تمام شد: ۳ موفق، ۰ ناموفق.', kind: 'woo-status ok' });
    assert.equal(s.dialogs.at(-1).message,
      'قیمت و موجودی ۳ کالا به پیش از آخرین به‌روزرسانی بازگردانده شود؟ کالاهایی که از آن پس در سایت تغییر کرده‌اند دست نمی‌خورند.');
    assert.deepEqual(await prices(), ['100', '200', '300']);
    await undoable(false);
    await s.close();
  });
});
