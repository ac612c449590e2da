// Bringing the store's products into the list from the view of those only in the store, in
// Chromium against the real executable and the stand-in store.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { openPanel, press, rows, status } from './sync-panel.mjs';
import { syncForTests } from './sync-setup.mjs';
import { CATEGORIES_KEY, counters, drawn, listText, refuseStoreWrites, storedRecords } from './pricebook-helpers.mjs';

// 240 simple products in four categories, every tenth on sale, every seventh sold out, and twelve
// shirts of five sizes each: 300 products to add. Beside them a product without a SKU, which
// nothing could match later, so it is offered unticked.
const CATEGORIES = ['نوشیدنی &amp; دمنوش', 'خشکبار', 'لوازم التحریر', 'پوشاک'];
const SIZES = ['S', 'M', 'L', 'XL', 'XXL'];
const simple = Array.from({ length: 240 }, (_, i) => ({
  name: `<strong>کالای</strong> &laquo;${i + 1}&raquo;`,
  sku: `P-${i + 1}`,
  regular_price: String(10000 + i * 250),
  ...(i % 10 === 0 ? { sale_price: String(9000 + i * 250) } : {}),
  ...(i % 7 === 0 ? { stock_status: 'outofstock' } : {}),
  categories: [{ id: (i % 4) + 1, name: CATEGORIES[i % 4] }],
}));
// A price the store writes with decimals.
simple[1].regular_price = '12345.6';
const shirts = Array.from({ length: 12 }, (_, g) => ({
  name: `پیراهن مدل ${g + 1}`,
  type: 'variable',
  categories: [{ id: 4, name: 'پوشاک' }],
  variations: SIZES.map((size, k) => ({
    name: `پیراهن مدل ${g + 1}`, sku: `SH-${g + 1}-${size}`, regular_price: String(450000 + k * 1000),
    attributes: [{ id: 1, name: 'سایز', option: size }],
  })),
}));
const CATALOG = [...simple, ...shirts, { name: 'بدون کد', regular_price: '5000' }];

const running = syncForTests({ catalog: CATALOG, connected: true });

/** An empty list with the panel open on the products only in the store. */
async function storeOnlyView() {
  const s = await running.open();
  await drawn(s.page);
  await openPanel(s.page);
  assert.equal((await press(s.page, 'خواندن کل محصولات سایت')).text, 'خواندن کاتالوگ سایت کامل شد: ۲۵۳ محصول دریافت شد.');
  await s.page.locator('#wooFilters').getByRole('button', { name: 'فقط در سایت', exact: true }).click();
  return s;
}

describe('bringing store products into the list', () => {
  it('fills an empty list with 300 products, their names, rials, stock, categories and links', async () => {
    const s = await storeOnlyView();
    const { page } = s;
    assert.equal(await page.textContent('#wooTicked'), 'انتخاب‌شده: ۳۰۰ محصول سایت برای افزودن به فهرست');
    const firstBoxes = (await rows(page, '#wooResults')).map((r) => r[0]);
    assert.deepEqual([firstBoxes.length, firstBoxes.filter((b) => b === '☑').length], [313, 300]);
    assert.deepEqual([firstBoxes[240], firstBoxes.at(-1)], ['', '☐'], 'a shirt gathers its sizes; the product without SKU waits');

    assert.deepEqual(await press(page, 'افزودن به فهرست'), {
      text: 'افزودن به فهرست تمام شد: ۳۰۰ کالا افزوده شد (۶۰ تنوع). ۴ دسته‌بندی تازه ساخته شد: '
        + 'نوشیدنی & دمنوش، خشکبار، لوازم التحریر، پوشاک.',
      kind: 'woo-status ok',
    });
    assert.deepEqual(s.dialogs.map((d) => d.message.split('\n').slice(0, 4)), [[
      '۳۰۰ محصول سایت به فهرست افزوده شود؟ (۶۰ تنوع در میان آن‌هاست)',
      '',
      'کالای «1» | SKU: P-1 | قیمت: ۱۰۰٬۰۰۰ ریال',
      'کالای «2» | SKU: P-2 | قیمت: ۱۲۳٬۴۵۶ ریال',
    ]]);

    const items = await running.store.control('GET', 'items');
    const storeId = (sku) => items.find((i) => i.sku === sku).id;
    const stored = await storedRecords(page);
    assert.equal(stored.length, 300);
    assert.deepEqual(stored.map((p) => p.id), Array.from({ length: 300 }, (_, i) => i + 1));
    const bySku = (sku) => {
      const { updatedAt, ...rest } = stored.find((p) => p.sku === sku);
      assert.match(updatedAt, /^\d{4}-\d\d-\d\dT.*Z$/);
      return rest;
    };
    const blank = {
      description: '', discountPrice: 0, sitePrice: 0, purchasePrice: 0, wholesalePrice: 0, consumerPrice: 0,
      imageName: '', imageData: '', isNew: true,
    };
    assert.deepEqual(bySku('P-1'), {
      ...blank, id: 1, sku: 'P-1', name: 'کالای «1»', category: 'نوشیدنی & دمنوش', price: 100000, sitePrice: 90000,
      status: 'ناموجود', stock: 0, url: `${running.store.url}/?p=${storeId('P-1')}`,
    });
    assert.deepEqual(bySku('SH-3-L'), {
      ...blank, id: 253, sku: 'SH-3-L', name: 'پیراهن مدل 3 – L', category: 'پوشاک', price: 4520000,
      status: 'موجود', stock: 1,
      url: `${running.store.url}/?p=${items.find((i) => i.name === 'پیراهن مدل 3').id}&variation_id=${storeId('SH-3-L')}`,
    });
    assert.equal(stored.filter((p) => p.status === 'ناموجود').length, 35);
    assert.deepEqual(JSON.parse(await page.evaluate((k) => localStorage.getItem(k), CATEGORIES_KEY)),
      ['نوشیدنی & دمنوش', 'خشکبار', 'لوازم التحریر', 'پوشاک']);

    // The list follows at once: its counters, its category choices and a product found by search.
    await page.locator('#wooModal').getByRole('button', { name: 'بستن', exact: true }).click();
    assert.deepEqual(await counters(page), ['۳۰۰', '۴', '۲۶۵', '۳۵']);
    assert.deepEqual(await page.$$eval('#cat option', (options) => options.slice(1).map((o) => o.value).sort()),
      ['پوشاک', 'خشکبار', 'لوازم التحریر', 'نوشیدنی & دمنوش'].sort());
    await page.fill('#q', 'SH-3-L');
    await page.waitForFunction(() => document.querySelectorAll('#tbody tr').length === 2);
    assert.deepEqual((await listText(page)).slice(1), ['۱|SH-3-L|پیراهن مدل 3 – L|۴٬۵۲۰٬۰۰۰|۰|موجود']);
    assert.equal(await page.$eval('#tbody a.product-link', (a) => a.getAttribute('href')), bySku('SH-3-L').url);

    // Those added leave the view; the product without SKU stays, unticked, and the shirts without boxes.
    await openPanel(page);
    await page.locator('#wooFilters').getByRole('button', { name: 'فقط در سایت', exact: true }).click();
    const left = await rows(page, '#wooResults');
    assert.deepEqual(left.map((r) => [r[0], r[3]]), [
      ...shirts.map((p) => ['', p.name]), ['☐', 'بدون کد'],
    ]);
    await s.close();
  });

  it('changes nothing when the browser refuses the write, and says so', async () => {
    const s = await storeOnlyView();
    const { page } = s;
    const categories = () => page.evaluate((k) => localStorage.getItem(k), CATEGORIES_KEY);
    const savedBefore = await categories();
    await refuseStoreWrites(page);
    const { text, kind } = await press(page, 'افزودن به فهرست');
    assert.match(text, /^مرورگر ذخیرهٔ کالاها را نپذیرفت و فهرست تغییری نکرد: .*version/);
    assert.equal(kind, 'woo-status err');
    assert.deepEqual(await storedRecords(page), []);
    assert.equal(await categories(), savedBefore);
    assert.equal((await rows(page, '#wooResults')).filter((r) => r[0] === '☑').length, 300, 'still ticked, to try again');
    await page.locator('#wooModal').getByRole('button', { name: 'بستن', exact: true }).click();
    assert.deepEqual(await counters(page), ['۰', '۰', '۰', '۰']);
    assert.equal((await status(page)).kind, 'woo-status err');
    await s.close();
  });
});
