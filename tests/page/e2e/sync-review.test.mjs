// The sync panel's review: the match with its counters and tables, the filters and the
// selection, and the pushes to the store, in Chromium against the real executable and the
// stand-in store. Every test starts from the same store catalog and price list.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { fmt } from '../../../page/shared/format.js';
import { fileURLToPath } from 'node:url';
import { openPanel, press, rows, seed, summary } from './sync-panel.mjs';
import { nextDialogs } from './harness.mjs';
import { refuseStoreWrites, storedRecords } from './pricebook-helpers.mjs';
import { syncForTests } from './sync-setup.mjs';

const SCREENSHOT = fileURLToPath(new URL('../../../build/sync-panel.png', import.meta.url));

// Store prices are tomans, page prices rials. Fixed ids keep a match served from the app's kept
// scan valid when a test puts the catalog back.
const CATALOG = [
  { id: 201, name: 'هماهنگ', sku: 'A1', regular_price: '100' },
  { id: 202, name: 'قیمت تازه', sku: 'A2', regular_price: '200' },
  { id: 203, name: 'تمام‌شده', sku: 'A3', regular_price: '300' },
  { id: 204, name: 'بی‌قیمت', sku: 'A4', regular_price: '400' },
  { id: 205, name: 'پیراهن', type: 'variable', variations: [{ id: 206, name: 'پیراهن - آبی', sku: 'V-۱', regular_price: '500' }] },
  { id: 207, name: 'فقط سایت', sku: 'S9', regular_price: '900' },
];

const product = (id, sku, name, price, more = {}) => ({ id, sku, name, price, status: 'موجود', stock: 1, ...more });
const PRODUCTS = [
  product(1, 'A1', 'هماهنگ', 1000),
  product(2, 'A2', 'قیمت تازه', 2500),
  product(3, 'a3', 'تمام‌شده', 3000, { status: 'ناموجود', stock: 0 }),
  product(4, 'A4', 'بی‌قیمت', 0),
  product(5, 'V-1', 'پیراهن آبی', 6000, { sitePrice: 5500 }),
  product(6, 'N1', 'کالای تازه', 1500),
  product(7, '', 'بی‌کد', 1000),
];

const running = syncForTests({ catalog: CATALOG, connected: true });

/** A page with the price list seeded, the panel open and a match run. */
async function matched(products = PRODUCTS, options = {}) {
  const s = await running.open(options);
  await seed(s.page, products);
  await openPanel(s.page);
  assert.equal((await press(s.page, 'تطبیق قیمت و موجودی')).text,
    'تطبیق کامل شد. کالاهای فقط در Sarvel را می‌توانید انتخاب و به‌صورت پیش‌نویس در سایت ایجاد کنید.');
  return s;
}

const filter = (page, label) => page.locator('#wooFilters').getByRole('button', { name: label, exact: true }).click();
const ticks = (page) => page.$$eval('#wooResults tbody input', (boxes) => boxes.map((b) => `${b.className}:${b.checked}`));
const tick = (page, row, on) => page.locator('#wooResults tbody tr').nth(row).locator('input').setChecked(on);
const master = (page, on) => page.locator('#wooResults thead input').setChecked(on);
const writes = async () => (await running.store.control('GET', 'log')).filter((e) => e.method !== 'GET');

// The pre-ticks of PRODUCTS in the "all" view: A2 (price), a3 (stock), V-1 (price) and N1 (to
// create); not A1 (equal), A4 (price 0) or the product without SKU.
const PRE_TICKS = [
  'woo-update-check:false', 'woo-update-check:true', 'woo-update-check:true', 'woo-update-check:false',
  'woo-update-check:true', 'woo-draft-check:true', 'woo-draft-check:false',
];

describe('the match', () => {
  it('counts, lists the common products and pre-ticks the rows that differ', async () => {
    const s = await matched();
    const { page } = s;
    assert.deepEqual(await summary(page), [
      ['محصولات سایت', '۶'],
      ['کالاهای Sarvel', '۷'],
      ['تطبیق‌شده', '۵'],
      ['فقط در Sarvel', '۲'],
      ['قیمت متفاوت', '۳'],
      ['موجودی متفاوت', '۱'],
    ]);
    assert.equal(await page.textContent('#wooMatchedCount'), '۵');
    assert.deepEqual(await rows(page, '#wooMatchedResults'), [
      ['۱', 'A1', 'هماهنگ', '۱۰۰', '۱۰۰', 'موجود', 'موجود', 'هماهنگ'],
      ['۲', 'A2', 'قیمت تازه', '۲۵۰', '۲۰۰', 'موجود', 'موجود', 'نیاز به به‌روزرسانی'],
      ['۳', 'a3', 'تمام‌شده', '۳۰۰', '۳۰۰', 'ناموجود', 'موجود', 'نیاز به به‌روزرسانی'],
      ['۴', 'A4', 'بی‌قیمت', '۰', '۴۰۰', 'موجود', 'موجود', 'نیاز به به‌روزرسانی'],
      ['۵', 'V-1', 'پیراهن آبی', '۶۰۰', '۵۰۰', 'موجود', 'موجود', 'نیاز به به‌روزرسانی'],
    ]);
    assert.equal(await page.isVisible('#wooManual'), true, 'two products are not in the store');

    const items = await running.store.control('GET', 'items');
    const id = (sku) => String(items.find((i) => i.sku === sku).id);
    assert.deepEqual(await rows(page, '#wooResults'), [
      ['☐', '۱', 'A1', 'هماهنگ', id('A1'), '۱۰۰', '۱۰۰', 'برابر', 'موجود', 'موجود', 'برابر'],
      ['☑', '۲', 'A2', 'قیمت تازه', id('A2'), '۲۵۰', '۲۰۰', 'متفاوت', 'موجود', 'موجود', 'برابر'],
      ['☑', '۳', 'a3', 'تمام‌شده', id('A3'), '۳۰۰', '۳۰۰', 'برابر', 'ناموجود', 'موجود', 'متفاوت'],
      ['☐', '۴', 'A4', 'بی‌قیمت', id('A4'), '۰', '۴۰۰', 'متفاوت', 'موجود', 'موجود', 'برابر'],
      ['☑', '۵', 'V-1', 'پیراهن آبی', `${id('V-۱')} (تنوع)`, '۶۰۰', '۵۰۰', 'متفاوت', 'موجود', 'موجود', 'برابر'],
      ['☑', '۶', 'N1', 'کالای تازه', 'فقط در Sarvel', '۱۵۰', '', 'موجود', 'آماده پیش‌نویس'],
      ['☐', '۷', '-', 'بی‌کد', 'فقط در Sarvel', '۱۰۰', '', 'موجود', 'آماده پیش‌نویس'],
    ]);
    assert.deepEqual(await ticks(page), PRE_TICKS);
    await s.close();
  });

  it('restores the pre-ticks when the filter changes', async () => {
    const s = await matched();
    const { page } = s;
    await tick(page, 0, true);
    await tick(page, 1, false);
    await filter(page, 'تطبیق‌شده');
    assert.deepEqual(await ticks(page), PRE_TICKS.slice(0, 5));
    await filter(page, 'همه');
    assert.deepEqual(await ticks(page), PRE_TICKS);
    await s.close();
  });

  it('selects and clears only the displayed boxes of the view\'s class', async () => {
    const s = await matched();
    const { page } = s;
    await master(page, true);
    assert.deepEqual(await ticks(page), [...Array(5).fill('woo-update-check:true'), 'woo-draft-check:true', 'woo-draft-check:false']);
    await master(page, false);
    assert.deepEqual(await ticks(page), [...Array(5).fill('woo-update-check:false'), 'woo-draft-check:true', 'woo-draft-check:false']);

    await filter(page, 'فقط در Sarvel');
    await page.$eval('#wooResults tbody tr:first-child', (tr) => { tr.style.display = 'none'; });
    await master(page, true);
    assert.deepEqual(await ticks(page), ['woo-draft-check:true', 'woo-draft-check:true']);
    await master(page, false);
    assert.deepEqual(await ticks(page), ['woo-draft-check:true', 'woo-draft-check:false'], 'the hidden row keeps its tick');
    await s.close();
  });
});

describe('the pushes', () => {
  it('sends the ticked rows\' prices and stock to the store as computed', async () => {
    const s = await matched();
    const { page } = s;
    assert.deepEqual(await press(page, 'اعمال تغییرات انتخاب‌شده'), {
      text: 'به‌روزرسانی تمام شد: ۳ موفق، ۰ ناموفق.',
      kind: 'woo-status ok',
    });
    assert.deepEqual(s.dialogs, [{ type: 'confirm', message: 'قیمت و موجودی ۳ محصول تطبیق‌شده در WooCommerce به‌روزرسانی شود؟' }]);

    const items = await running.store.control('GET', 'items');
    const bySku = (sku) => items.find((i) => i.sku === sku);
    const shirt = items.find((i) => i.name === 'پیراهن').id;
    assert.deepEqual((await writes()).map((e) => [e.method, e.path, JSON.parse(e.body)]), [
      ['POST', '/wp-json/wc/v3/products/batch', { update: [
        { id: bySku('A2').id, regular_price: '250', sale_price: '', stock_status: 'instock' },
        { id: bySku('A3').id, regular_price: '300', sale_price: '', stock_status: 'outofstock' },
      ] }],
      ['POST', `/wp-json/wc/v3/products/${shirt}/variations/batch`, { update: [
        { id: bySku('V-۱').id, regular_price: '600', sale_price: '550', stock_status: 'instock' },
      ] }],
    ]);
    const state = (sku) => { const i = bySku(sku); return [i.regular_price, i.sale_price, i.price, i.stock_status]; };
    assert.deepEqual(['A1', 'A2', 'A3', 'A4', 'V-۱'].map(state), [
      ['100', '', '100', 'instock'],
      ['250', '', '250', 'instock'],
      ['300', '', '300', 'outofstock'],
      ['400', '', '400', 'instock'],
      ['600', '550', '550', 'instock'],
    ]);
    await s.close();
  });

  it('names the rows that would sell for nothing, and sends nothing when declined', async () => {
    const s = await matched();
    const { page } = s;
    await tick(page, 3, true);
    s.acceptDialogs = false;
    await page.locator('#wooModal').getByRole('button', { name: 'اعمال تغییرات انتخاب‌شده', exact: true }).click();
    assert.deepEqual(s.dialogs, [{
      type: 'confirm',
      message: 'قیمت و موجودی ۴ محصول تطبیق‌شده در WooCommerce به‌روزرسانی شود؟\n\n' +
        'هشدار: قیمت ۱ محصول از موارد انتخاب‌شده در Sarvel صفر است؛ با تأیید، قیمت عادی آن‌ها در سایت صفر می‌شود و رایگان فروخته می‌شوند.',
    }]);
    assert.equal((await page.textContent('#wooStatus')).startsWith('تطبیق کامل شد.'), true, 'declining writes no message');
    assert.deepEqual(await writes(), []);
    await s.close();
  });

  it('creates seven drafts after a preview of five, then lists them as matched', async () => {
    const fresh = Array.from({ length: 7 }, (_, i) => product(10 + i, `D-${i + 1}`, `کالای نو ${i + 1}`, 15000 + i * 10));
    const s = await matched([PRODUCTS[0], PRODUCTS[6], ...fresh]);
    const { page } = s;
    await filter(page, 'فقط در Sarvel');
    assert.deepEqual(await ticks(page), ['woo-draft-check:false', ...Array(7).fill('woo-draft-check:true')]);

    assert.equal((await press(page, 'ایجاد پیش‌نویس‌های انتخاب‌شده')).text, 'ایجاد پیش‌نویس‌ها تمام شد: ۷ موفق، ۰ ناموفق.'
      + ' تطبیق کامل شد. کالاهای فقط در Sarvel را می‌توانید انتخاب و به‌صورت پیش‌نویس در سایت ایجاد کنید.');
    assert.deepEqual(s.dialogs[0].message.split('\n'), [
      '۷ محصول جدید به‌صورت «پیش‌نویس» در WooCommerce ساخته شود؟',
      '',
      'کالای نو 1 | SKU: D-1 | قیمت ارسالی سایت: ۱٬۵۰۰ تومان',
      'کالای نو 2 | SKU: D-2 | قیمت ارسالی سایت: ۱٬۵۰۱ تومان',
      'کالای نو 3 | SKU: D-3 | قیمت ارسالی سایت: ۱٬۵۰۲ تومان',
      'کالای نو 4 | SKU: D-4 | قیمت ارسالی سایت: ۱٬۵۰۳ تومان',
      'کالای نو 5 | SKU: D-5 | قیمت ارسالی سایت: ۱٬۵۰۴ تومان',
      '...',
      '',
      'این محصولات منتشر نمی‌شوند و بعداً باید محتوا، تصویر، دسته‌بندی و SEO توسط ادمین سایت تکمیل شود.',
    ]);
    const batches = (await writes()).map((e) => [e.method, e.path, JSON.parse(e.body)]);
    assert.deepEqual(batches.map(([method, path]) => [method, path]), [['POST', '/wp-json/wc/v3/products/batch']]);
    const drafts = batches[0][2].create;
    assert.equal(drafts.length, 7);
    assert.deepEqual(drafts[6], { name: 'کالای نو 7', sku: 'D-7', status: 'draft', regular_price: '1506', stock_status: 'instock' });

    assert.deepEqual((await summary(page)).slice(2, 4), [['تطبیق‌شده', '۸'], ['فقط در Sarvel', '۱']]);
    await filter(page, 'تطبیق‌شده');
    assert.deepEqual((await rows(page, '#wooResults')).map((r) => [r[2], r[6]]), [
      ['A1', '۱۰۰'], ...fresh.map((p) => [p.sku, fmt(p.price / 10)]),
    ]);
    await s.close();
  });
});

const turn = (page, row) => page.locator('#wooResults tbody tr').nth(row).locator('select.woo-direction').selectOption('take');
const UNDO_KEY = 'sarvel_price_manager_bulk_undo_v1';

describe('taking the store\'s values into the list', () => {
  it('takes a matched row\'s price from the store, marked, and the list\'s undo puts it back', async () => {
    const s = await matched();
    const { page } = s;
    await filter(page, 'تطبیق‌شده');
    // Only the second row, the one with the newer price in the store, and turned that way.
    for (const row of [2, 4]) await tick(page, row, false);
    await turn(page, 1);
    assert.deepEqual(await press(page, 'اعمال تغییرات انتخاب‌شده'), {
      text: 'سایت ← فهرست: قیمت ۱ کالا از سایت گرفته شد؛ برای برگرداندن آن در فهرست «بازگرداندن آخرین تغییر گروهی» را بزنید.',
      kind: 'woo-status ok',
    });
    assert.deepEqual(s.dialogs.map((d) => d.message), [
      'تغییرات انتخاب‌شده اعمال شود؟\nسایت ← فهرست: ۱ کالای فهرست از سایت به‌روز می‌شود (قیمت ۱ کالا).',
    ]);
    assert.deepEqual(await writes(), [], 'the store is not written');
    const { updatedAt, ...taken } = (await storedRecords(page)).find((p) => p.id === 2);
    assert.deepEqual(taken, { ...PRODUCTS[1], price: 2000, sitePrice: 0, previousPrice: 2500, priceChangedInBatch: true });
    assert.match(updatedAt, /Z$/);
    assert.deepEqual((await rows(page, '#wooResults'))[1], ['☐', '۲', 'A2', 'قیمت تازه', String((await running.store.control('GET', 'items')).find((i) => i.sku === 'A2').id),
      '۲۰۰', '۲۰۰', 'از سایت گرفته شد', 'موجود', 'موجود', 'برابر']);
    assert.deepEqual((await rows(page, '#wooMatchedResults'))[1].at(-1), 'از سایت گرفته شد');

    await page.locator('#wooModal').getByRole('button', { name: 'بستن', exact: true }).click();
    assert.equal(await page.$eval('input.inline-price[data-id="2"]', (i) => i.value), '۲٬۰۰۰');
    assert.equal(await page.$$eval('#tbody .price-change-tag', (tags) => tags.length), 1);
    const undone = nextDialogs(s, 2);
    await page.click('#bulkPriceUndo');
    assert.deepEqual(await undone, [
      'آخرین گرفتن قیمت و موجودی از سایت، روی ۱ کالا، بازگردانده شود؟',
      'قیمت و موجودی ۱ کالا به پیش از آخرین گرفتن از سایت بازگشت.',
    ]);
    assert.deepEqual((await storedRecords(page)).find((p) => p.id === 2), PRODUCTS[1]);
    await s.close();
  });

  it('applies both directions at once: the list takes a stock, the store two prices', async () => {
    const s = await matched();
    const { page } = s;
    await turn(page, 2);
    assert.deepEqual(await press(page, 'اعمال تغییرات انتخاب‌شده'), {
      text: 'سایت ← فهرست: موجودی ۱ کالا از سایت گرفته شد؛ برای برگرداندن آن در فهرست «بازگرداندن آخرین تغییر گروهی» را بزنید.'
        + ' به‌روزرسانی تمام شد: ۲ موفق، ۰ ناموفق.',
      kind: 'woo-status ok',
    });
    assert.deepEqual(s.dialogs.map((d) => d.message.split('\n')), [[
      'تغییرات انتخاب‌شده اعمال شود؟',
      'فهرست ← سایت: قیمت و موجودی ۲ محصول تطبیق‌شده در WooCommerce به‌روزرسانی می‌شود.',
      'سایت ← فهرست: ۱ کالای فهرست از سایت به‌روز می‌شود (موجودی ۱ کالا).',
    ]]);
    const items = await running.store.control('GET', 'items');
    const bySku = (sku) => items.find((i) => i.sku === sku);
    assert.deepEqual((await writes()).map((e) => JSON.parse(e.body).update.map((u) => u.id)),
      [[bySku('A2').id], [bySku('V-۱').id]], 'a3 is not written to the store');
    assert.equal(bySku('A3').stock_status, 'instock');
    const stored = await storedRecords(page);
    assert.deepEqual(stored.find((p) => p.id === 3), { ...PRODUCTS[2], status: 'موجود', stock: 1, updatedAt: stored.find((p) => p.id === 3).updatedAt });
    assert.deepEqual(stored.find((p) => p.id === 2), PRODUCTS[1], 'a row pushed leaves the list alone');
    assert.deepEqual((await rows(page, '#wooMatchedResults')).map((r) => r.at(-1)),
      ['هماهنگ', 'به‌روز شد', 'از سایت گرفته شد', 'نیاز به به‌روزرسانی', 'به‌روز شد']);
    await s.close();
  });

  it('changes neither the list nor the store when the browser refuses the list\'s write', async () => {
    const s = await matched();
    const { page } = s;
    await turn(page, 1);
    const undoBefore = await page.evaluate((k) => localStorage.getItem(k), UNDO_KEY);
    await refuseStoreWrites(page);
    const { text, kind } = await press(page, 'اعمال تغییرات انتخاب‌شده');
    assert.match(text, /^مرورگر ذخیرهٔ فهرست را نپذیرفت؛ نه فهرست تغییر کرد و نه سایت: .*version/);
    assert.equal(kind, 'woo-status err');
    assert.deepEqual(await writes(), []);
    assert.deepEqual(await storedRecords(page), PRODUCTS);
    assert.equal(await page.evaluate((k) => localStorage.getItem(k), UNDO_KEY), undoBefore);
    assert.deepEqual(await ticks(page), PRE_TICKS, 'the ticks stay, to try again');
    assert.equal(await page.locator('#wooResults tbody tr').nth(1).locator('select').inputValue(), 'take');
    await s.close();
  });
});

describe('variable products whose variations the store would not list', () => {
  it('are reported by the scan, the match and the drafts question', async () => {
    // A store that answers every variations page with the same full page: after page 1001 the
    // server gives that listing up and counts the product as unread.
    const variations = Array.from({ length: 25 }, (_, i) => ({ name: `رنگ ${i}`, sku: `V${i}`, regular_price: '100' }));
    await running.store.control('PUT', 'catalog', [{ name: 'متغیر', type: 'variable', variations }]);
    await running.store.control('POST', 'faults', { path: 'products/\\d+/variations', ignore_page: true, no_total_pages: true });
    try {
      const note = ' توجه: تنوع‌های ۱ محصول متغیر سایت خوانده نشد؛ ' +
        'کالایی از Sarvel که SKU آن مال همین تنوع‌ها باشد، ممکن است به‌اشتباه «فقط در Sarvel» دیده شود.';
      const s = await running.open();
      const { page } = s;
      await seed(page, [product(1, 'V0', 'رنگ ۰', 1000)]);
      await openPanel(page);
      assert.equal((await press(page, 'خواندن کل محصولات سایت')).text, 'خواندن کاتالوگ سایت کامل شد: ۱ محصول دریافت شد.' + note);
      assert.equal((await press(page, 'تطبیق قیمت و موجودی')).text,
        'تطبیق کامل شد. کالاهای فقط در Sarvel را می‌توانید انتخاب و به‌صورت پیش‌نویس در سایت ایجاد کنید.' + note);

      s.acceptDialogs = false;
      await page.locator('#wooModal').getByRole('button', { name: 'ایجاد پیش‌نویس‌های انتخاب‌شده', exact: true }).click();
      assert.match(s.dialogs[0].message, /\n\nتوجه: تنوع‌های ۱ محصول متغیر سایت خوانده نشد؛ ممکن است بعضی از این کالاها/);
      await s.close();
    } finally {
      await running.store.control('DELETE', 'faults');
    }
  });
});

describe('a match over fifty products', () => {
  it('is drawn readably (screenshot)', async () => {
    const catalog = [];
    const products = [];
    for (let i = 1; i <= 50; i += 1) {
      const price = 250000 + i * 15000;
      products.push(product(i, `SKU-${i}`, `کالای نمونهٔ شمارهٔ ${i}`, price, i % 7 === 0 ? { status: 'ناموجود', stock: 0 } : {}));
      // Most items agree, every fifth has an old price, the last four are not in the store.
      if (i <= 46) catalog.push({ name: `کالای نمونهٔ شمارهٔ ${i}`, sku: `sku-${i}`, regular_price: String(price / 10 - (i % 5 === 0 ? 500 : 0)) });
    }
    await running.store.control('PUT', 'catalog', catalog);
    const s = await matched(products, { viewport: { width: 1366, height: 900 } });
    assert.deepEqual((await summary(s.page)).map((b) => b[1]), ['۴۶', '۵۰', '۴۶', '۴', '۹', '۶']);
    await s.page.screenshot({ path: SCREENSHOT });
    await s.close();
  });
});
