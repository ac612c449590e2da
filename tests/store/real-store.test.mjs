// One pass of the sync over a real WordPress + WooCommerce store, driven as a shop owner drives the
// page: connect, read the store, match, update, take the update back, make drafts, and a read-only
// key. After each step the store itself is asked what it holds. The steps run in order and build
// on each other; the cases in between stay with the stand-in store.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, startApp } from '../page/e2e/harness.mjs';
import { connect, openPanel, press, rows, seed, summary } from '../page/e2e/sync-panel.mjs';
import { startStore, storeMissing } from './woocommerce.mjs';

const ZWNJ = '\u200c';
const SIMPLE = [
  { name: 'دفتر', sku: 'RS-1', regular_price: '100' },
  { name: 'خودکار', sku: '۵۰۰۱۰', regular_price: '200' },
  { name: 'مداد', sku: `کد${ZWNJ}30`, regular_price: '300' },
  { name: 'کیف', sku: 'RS-4', regular_price: '400', sale_price: '350' },
  { name: 'قیچی', sku: 'RS-5', regular_price: '500', manage_stock: true, stock_quantity: 0, backorders: 'notify' },
  { name: 'بی‌کد', regular_price: '600' },
  { name: 'دورریخته', sku: 'RS-T', regular_price: '700' },
];
const SHIRT = {
  name: 'پیراهن', type: 'variable', sku: 'RS-V',
  attributes: [{ name: 'رنگ', options: ['مشکی', 'سفید'], variation: true, visible: true }],
};
const VARIATIONS = [
  { sku: 'RS-V-1', regular_price: '800', attributes: [{ name: 'رنگ', option: 'مشکی' }] },
  { sku: 'RS-V-2', regular_price: '900', attributes: [{ name: 'رنگ', option: 'سفید' }] },
];
// Page prices are rials, store prices tomans.
const product = (id, sku, name, price) => ({ id, sku, name, price, status: 'موجود', stock: 1 });
const LIST = [
  product(1, 'RS-1', 'دفتر', 1500),
  product(2, '50010', 'خودکار', 2500),
  product(3, 'کد30', 'مداد', 3000),
  product(4, 'rs-4', 'کیف', 4000),
  product(5, 'RS-5', 'قیچی', 5000),
  product(6, 'RS-V-1', 'پیراهن مشکی', 8500),
  product(7, 'RS-N1', 'کالای نو یک', 11000),
  product(8, 'RS-N2', 'کالای نو دو', 12000),
  product(9, 'RS-T', 'دورریخته', 7000),
];

describe('the sync against a real WooCommerce', { skip: storeMissing || false }, () => {
  const running = {};
  let page;
  let shirtId;

  before(async () => {
    running.store = await startStore();
    const { store } = running;
    const made = await store.rest('POST', 'products/batch', { create: [...SIMPLE, SHIRT] });
    const failed = made.create.filter((p) => p.error);
    assert.deepEqual(failed, [], 'the store took every product');
    shirtId = made.create.at(-1).id;
    await store.rest('POST', `products/${shirtId}/variations/batch`, { create: VARIATIONS });
    await store.rest('DELETE', `products/${made.create.find((p) => p.sku === 'RS-T').id}`);
    running.app = await startApp({ env: { SARVEL_TEST_PAUSES: '0,0,0,0,0' } });
    running.browser = await launchBrowser();
    running.session = await openPage(running.browser, running.app.url);
    page = running.session.page;
    await seed(page, LIST);
  });
  after(async () => {
    await running.session?.close();
    await running.browser?.close();
    await running.app?.stop();
    await running.store?.stop();
  });

  /** What the store holds now, by SKU: drafts and variations too, the trash left out. */
  async function held() {
    const { store } = running;
    const all = [
      ...await store.rest('GET', 'products?per_page=100&status=any'),
      ...await store.rest('GET', `products/${shirtId}/variations?per_page=100`),
    ];
    return Object.fromEntries(all.filter((p) => p.sku).map((p) => [p.sku,
      { regular: p.regular_price, sale: p.sale_price, stock: p.stock_status, status: p.status }]));
  }
  const ticks = () => page.$$eval('#wooResults tbody input', (boxes) => boxes.map((b) => b.checked));
  const view = (name) => page.locator('#wooModal').getByRole('button', { name, exact: true }).click();
  const tick = (n, on) => page.locator('#wooResults tbody tr').nth(n).locator('input').setChecked(on);
  let before_;

  it('connects with a read/write key and passes the connection test', async () => {
    before_ = await held();
    await openPanel(page);
    assert.equal((await connect(page, { url: running.store.url, key: running.store.rw.key, secret: running.store.rw.secret })).text,
      'تنظیمات اتصال ذخیره شد.');
    assert.equal((await press(page, 'تست اتصال')).kind, 'woo-status ok');
  });

  it('reads every product and variation once, the trash left out, names as the store means them', async () => {
    assert.deepEqual(await press(page, 'خواندن کل محصولات سایت'),
      { text: 'خواندن کاتالوگ سایت کامل شد: ۷ محصول دریافت شد.', kind: 'woo-status ok' });
    assert.deepEqual(await summary(page), [
      ['کل محصولات سایت', '۷'],
      ['کل کالاهای Sarvel', '۹'],
      ['SKU مشترک', '۶'],
      ['فقط در Sarvel', '۳'],
      ['فقط در سایت (با تنوع‌ها)', '۲'],
    ]);
    await view('محصولات سایت');
    assert.deepEqual((await rows(page, '#wooResults')).map((r) => r.slice(2, 4)), [
      ['RS-1', 'دفتر'], ['۵۰۰۱۰', 'خودکار'], [`کد${ZWNJ}30`, 'مداد'], ['RS-4', 'کیف'], ['RS-5', 'قیچی'],
      ['-', 'بی‌کد'], ['RS-V', 'پیراهن'], ['RS-V-1', 'پیراهن – مشکی'], ['RS-V-2', 'پیراهن – سفید'],
    ]);
  });

  it('matches SKUs across digits, half-spaces and case, and ticks only what differs', async () => {
    assert.equal((await press(page, 'تطبیق قیمت و موجودی')).kind, 'woo-status ok');
    await view('همه');
    const review = await rows(page, '#wooResults');
    const bySku = Object.fromEntries(review.map((r) => [r[2], r]));
    for (const sku of ['RS-1', '50010', 'کد30', 'rs-4', 'RS-5', 'RS-V-1']) assert.ok(bySku[sku][4] !== 'فقط در Sarvel', sku);
    assert.ok(bySku['rs-4'].join(' ').includes('حراج فروشگاه (۳۵۰) برداشته می‌شود'));
    assert.ok(bySku['RS-5'].join(' ').includes('موجودی با تعداد مدیریت می‌شود'));
    assert.deepEqual(review.filter((r) => r[0] === '☑').map((r) => r[2]), ['RS-1', '50010', 'rs-4', 'RS-V-1', 'RS-N1', 'RS-N2', 'RS-T']);
  });

  it('writes the ticked rows, reports a stock status the store keeps by quantity as not taken', async () => {
    const review = await rows(page, '#wooResults');
    await tick(review.findIndex((r) => r[2] === 'RS-5'), true);
    assert.deepEqual(await press(page, 'اعمال تغییرات انتخاب‌شده'),
      { text: 'به‌روزرسانی تمام شد: ۴ موفق، ۱ ناموفق.', kind: 'woo-status err' });
    const failed = await rows(page, '#wooPushResults');
    assert.deepEqual(failed.map((r) => r.slice(2, 4)), [['RS-5', 'ناموفق']]);
    assert.match(failed[0][4], /موجودی این کالا در فروشگاه با تعداد مدیریت می‌شود؛ وضعیت موجودی تغییر نکرد/);
    const now = await held();
    assert.deepEqual(now['RS-1'], { ...before_['RS-1'], regular: '150' });
    assert.deepEqual(now['۵۰۰۱۰'], { ...before_['۵۰۰۱۰'], regular: '250' });
    assert.deepEqual(now['RS-4'], { ...before_['RS-4'], sale: '' });
    assert.deepEqual(now['RS-V-1'], { ...before_['RS-V-1'], regular: '850' });
    assert.deepEqual(now['RS-5'], before_['RS-5'], 'the store kept its stock status');
    for (const sku of [`کد${ZWNJ}30`, 'RS-V-2']) assert.deepEqual(now[sku], before_[sku]);
  });

  it('takes the update back, exactly as the store was', async () => {
    await page.waitForFunction(() => !document.getElementById('wooUndo').disabled);
    assert.deepEqual(await press(page, 'بازگرداندن آخرین به‌روزرسانی'),
      { text: 'بازگرداندن تمام شد: ۴ موفق، ۰ ناموفق.', kind: 'woo-status ok' });
    assert.deepEqual(await held(), before_);
  });

  it('makes the products the store lacks as drafts, deletes them for good on undo, and makes them again', async () => {
    const trashed = async () => (await running.store.rest('GET', 'products?status=trash&per_page=100')).map((p) => p.sku);
    const makeDrafts = async () => {
      await press(page, 'تطبیق قیمت و موجودی');
      await view('فقط در Sarvel');
      return press(page, 'ایجاد پیش‌نویس‌های انتخاب‌شده');
    };
    const drafted = [
      { regular: '1100', sale: '', stock: 'instock', status: 'draft' },
      { regular: '1200', sale: '', stock: 'instock', status: 'draft' },
    ];
    assert.match((await makeDrafts()).text, /^ایجاد پیش‌نویس‌ها تمام شد: ۲ موفق، ۱ ناموفق\./);
    const failed = await rows(page, '#wooPushResults');
    assert.deepEqual(failed.map((r) => r[2]), ['RS-T']);
    assert.match(failed[0][4], /^کالای «دورریخته» \(شناسه \d+\) با همین SKU در زباله‌دان فروشگاه است/);
    let now = await held();
    assert.deepEqual([now['RS-N1'], now['RS-N2']], drafted);

    await page.waitForFunction(() => !document.getElementById('wooUndo').disabled);
    assert.equal((await press(page, 'بازگرداندن آخرین به‌روزرسانی')).text, 'بازگرداندن تمام شد: ۲ موفق، ۰ ناموفق.');
    assert.match(running.session.dialogs.at(-1).message, /^۲ پیش‌نویس آخرین ایجاد برای همیشه از فروشگاه حذف شود؟/);
    now = await held();
    assert.deepEqual([now['RS-N1'], now['RS-N2']], [undefined, undefined]);
    assert.deepEqual(await trashed(), ['RS-T'], 'not in the trash either, where they would keep their SKUs');

    assert.match((await makeDrafts()).text, /^ایجاد پیش‌نویس‌ها تمام شد: ۲ موفق، ۱ ناموفق\./);
    now = await held();
    assert.deepEqual([now['RS-N1'], now['RS-N2']], drafted);
  });

  it('after a batch that dies half-way on a slow host, reports each item as the store holds it and takes back what was written', async () => {
    await press(page, 'تطبیق قیمت و موجودی');
    await view('تطبیق‌شده');
    // Each product save burns 0.8 s of the 2 s a request may take: the store saves one or two of
    // the three products of the batch and dies with a fatal error; the variation's batch passes.
    await running.store.slowdown('save-ms', 800);
    await running.store.slowdown('time-limit', 2);
    let said;
    try {
      said = await press(page, 'اعمال تغییرات انتخاب‌شده');
    } finally {
      await running.store.slowdown('save-ms', null);
      await running.store.slowdown('time-limit', null);
    }
    const now = await held();
    const skus = ['RS-1', '۵۰۰۱۰', 'RS-4', 'RS-V-1'];
    const changed = skus.filter((sku) => JSON.stringify(now[sku]) !== JSON.stringify(before_[sku]));
    const failed = (await rows(page, '#wooPushResults')).map((r) => r[2]);
    const listed = { 'RS-1': 'RS-1', '۵۰۰۱۰': '50010', 'RS-4': 'rs-4', 'RS-V-1': 'RS-V-1' };
    assert.deepEqual(skus.filter((sku) => !failed.includes(listed[sku])), changed, said.text);
    assert.ok(changed.includes('RS-V-1') && changed.length < 4, `a part was written: ${changed}`);
    for (const r of await rows(page, '#wooPushResults')) {
      assert.match(r[4], /خواندن دوباره نشان داد این تغییر در فروشگاه انجام نشده است/);
      assert.doesNotMatch(r[4], /<|wp-includes|\.php/, 'no markup and no file of the store\'s server');
    }
    await page.waitForFunction(() => !document.getElementById('wooUndo').disabled);
    assert.equal((await press(page, 'بازگرداندن آخرین به‌روزرسانی')).text,
      `بازگرداندن تمام شد: ${changed.length.toLocaleString('fa-IR')} موفق، ۰ ناموفق.`);
    assert.deepEqual(await held(), { ...before_, 'RS-N1': now['RS-N1'], 'RS-N2': now['RS-N2'] });
  });

  it('with a read-only key, writes nothing and says why for each item', async () => {
    const { store } = running;
    const ro = { url: store.url, key: store.ro.key, secret: store.ro.secret };
    assert.equal((await connect(page, ro)).text, 'تنظیمات اتصال ذخیره شد.');
    const was = await held();
    await press(page, 'تطبیق قیمت و موجودی');
    await view('تطبیق‌شده');
    assert.deepEqual(await press(page, 'اعمال تغییرات انتخاب‌شده'),
      { text: 'به‌روزرسانی تمام شد: ۰ موفق، ۴ ناموفق.', kind: 'woo-status err' });
    for (const r of await rows(page, '#wooPushResults')) {
      assert.match(r[4], /^کلید API فروشگاه اجازهٔ این کار را ندارد؛ در ووکامرس کلیدی با دسترسی Read\/Write بسازید/);
    }
    assert.deepEqual(await held(), was);
  });
});
