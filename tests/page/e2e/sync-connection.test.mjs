// The sync panel's connection form, connection test and full catalog read, in Chromium against
// the real executable and the stand-in store (seeded with the sample catalog of the README).
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFile, rm } from 'node:fs/promises';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { connect, openPanel, press, rows, seed, status, summary } from './sync-panel.mjs';
import { syncForTests } from './sync-setup.mjs';

const SAMPLE = fileURLToPath(new URL('../../support/sample.json', import.meta.url));

const running = syncForTests({ data: SAMPLE });

// Each test sets up the connection it needs, so that any of them runs alone or in any order.
const settingsFolder = () => join(running.app.dataDir, 'SarvelPriceManager');
const forgetConnection = () => rm(settingsFolder(), { recursive: true, force: true });

/** A page with the panel open on a saved connection to the stand-in. */
async function connectedPanel() {
  const s = await running.open();
  await openPanel(s.page);
  assert.equal((await connect(s.page, running.store)).kind, 'woo-status ok');
  return s;
}

describe('the connection', () => {
  it('asks for the connection before one is saved', async () => {
    await forgetConnection();
    const s = await running.open();
    await openPanel(s.page);
    assert.deepEqual(await status(s.page), { text: 'اطلاعات اتصال را وارد کنید.', kind: 'woo-status info' });
    assert.deepEqual(await s.page.$$eval('#wooUrl, #wooKey, #wooSecret', (els) => els.map((e) => e.value)), ['', '', '']);
    await s.close();
  });

  it('saves it, never shows the secret again, and keeps it when the secret field is left empty', async () => {
    const s = await running.open();
    const { page } = s;
    await openPanel(page);
    assert.deepEqual(await connect(page, { ...running.store, url: `  ${running.store.url}/ ` }), { text: 'تنظیمات اتصال ذخیره شد.', kind: 'woo-status ok' });
    assert.equal(await page.inputValue('#wooSecret'), '');
    const file = await readFile(join(settingsFolder(), 'woocommerce-readonly.json'), 'utf8');
    assert.ok(!file.includes(running.store.secret), 'the secret is not stored in the clear');

    await page.reload();
    await openPanel(page);
    assert.deepEqual(await status(page), {
      text: 'تنظیمات اتصال ذخیره شده است. برای ایجاد پیش‌نویس و تغییر قیمت/موجودی، API Key باید Read/Write باشد.',
      kind: 'woo-status info',
    });
    assert.deepEqual(await page.$$eval('#wooUrl, #wooKey, #wooSecret', (els) => els.map((e) => e.value)), [running.store.url, running.store.key, '']);

    assert.equal((await press(page, 'ذخیره اتصال')).text, 'تنظیمات اتصال ذخیره شد.');
    assert.deepEqual(await press(page, 'تست اتصال'), { text: 'اتصال موفق است.', kind: 'woo-status ok' });
    await s.close();
  });

  it('shows the server\'s message when the store keeps failing', async () => {
    const s = await connectedPanel();
    const body = '{"code":"down","message":"Store is down"}';
    await running.store.control('POST', 'faults', { path: 'products', status: 503, body });
    await running.store.control('DELETE', 'log');
    try {
      assert.deepEqual(await press(s.page, 'تست اتصال'), {
        text: 'اتصال ناموفق: تست اتصال پس از ۶ تلاش ناموفق بود: تست اتصال: فروشگاه در دسترس نیست یا با خطای داخلی پاسخ داد؛'
          + ' کمی بعد دوباره تلاش کنید یا به مدیر سایت خبر دهید. پیام فروشگاه: «\u2068Store is down\u2069»',
        kind: 'woo-status err',
      });
      const log = await running.store.control('GET', 'log');
      assert.equal(log.length, 6, 'six attempts');
    } finally {
      await running.store.control('DELETE', 'faults');
    }
    await s.close();
  });
});

describe('a refusal the store will repeat', () => {
  it('is asked once and explained in Persian at once, without the retries', async () => {
    const s = await running.open();
    await openPanel(s.page);
    assert.equal((await connect(s.page, { ...running.store, secret: 'cs_wrong' })).kind, 'woo-status ok');
    await running.store.control('DELETE', 'log');
    const said = await press(s.page, 'تست اتصال');
    assert.equal(said.kind, 'woo-status err');
    assert.match(said.text, /^اتصال ناموفق: تست اتصال: فروشگاه Consumer Key یا Consumer Secret را نپذیرفت؛ هر دو را دوباره از ووکامرس کپی و ذخیره کنید\. پیام فروشگاه: «\u2068[^\u2069]+\u2069»$/);
    assert.equal((await running.store.control('GET', 'log')).length, 1, 'one request');
    await s.close();
  });
});

describe('the full catalog read', () => {
  it('counts the SKUs on both sides, Persian digits alike and equal page SKUs once', async () => {
    const s = await connectedPanel();
    const { page } = s;
    await seed(page, [
      { id: 1, sku: 'TEA-500', name: 'چای' },
      { id: 2, sku: 'tea-500 ', name: 'چای، دوباره' },
      { id: 3, sku: 'COF-250', name: 'قهوه' },
      { id: 4, sku: 'SHOE-41-BLK', name: 'کفش مشکی' },
      { id: 5, sku: 'NEW-1', name: 'تازه ۱' },
      { id: 6, sku: 'NEW-2', name: 'تازه ۲' },
      { id: 7, sku: '', name: 'بی‌کد' },
    ]);
    await openPanel(page);
    assert.deepEqual(await press(page, 'خواندن کل محصولات سایت'), {
      text: 'خواندن کاتالوگ سایت کامل شد: ۷ محصول دریافت شد.',
      kind: 'woo-status ok',
    });
    assert.deepEqual(await summary(page), [
      ['کل محصولات سایت', '۷'],
      ['کل کالاهای Sarvel', '۷'],
      ['SKU مشترک', '۳'],
      ['فقط در Sarvel', '۲'],
      ['فقط در سایت (با تنوع‌ها)', '۶'],
    ]);
    assert.equal(await page.isVisible('#wooFilters'), true);
    assert.equal(await page.isVisible('#wooResults'), false, 'the table waits for a filter');

    await page.getByRole('button', { name: 'فقط در سایت', exact: true }).click();
    const items = await running.store.control('GET', 'items');
    const parent = (name) => items.find((i) => i.name === name).id;
    const shirt = parent('تی‌شرت نخی');
    assert.deepEqual((await rows(page, '#wooResults')).map((r) => r.slice(2)), [
      ['SAF-۰۰۲', 'زعفران نیم مثقالی', 'ساده', '۴۱۰٬۰۰۰', 'موجود', ''],
      ['-', 'تی‌شرت نخی', 'متغیر', '۳۹۹٬۰۰۰', 'موجود', ''],
      ['TSH-M', 'تی‌شرت نخی – M', 'تنوع', '۴۵۰٬۰۰۰', 'موجود', `والد: ${shirt}`],
      ['TSH-L', 'تی‌شرت نخی – L', 'تنوع', '۳۹۹٬۰۰۰', 'موجود', `والد: ${shirt}`],
      ['TSH-XL', 'تی‌شرت نخی – XL', 'تنوع', '۴۸۰٬۰۰۰', 'ناموجود', `والد: ${shirt}`],
      ['-', 'کفش ورزشی', 'متغیر', '۲٬۳۵۰٬۰۰۰', 'موجود', ''],
      ['SHOE-۴۱-WHT', 'کفش ورزشی – سفید', 'تنوع', '۲٬۳۵۰٬۰۰۰', 'موجود', `والد: ${parent('کفش ورزشی')}`],
      ['-', 'دفتر ۱۰۰ برگ', 'ساده', '۴۵٬۰۰۰', 'موجود', ''],
      ['PEN-1', 'مداد مشکی', 'ساده', '۱۲٬۰۰۰', 'موجود', ''],
    ]);

    await page.locator('#wooModal').getByRole('button', { name: 'بستن', exact: true }).click();
    assert.equal(await page.isVisible('#wooModal'), false);
    await openPanel(page);
    assert.equal((await summary(page)).length, 5, 'closing keeps the summary');
    assert.equal((await rows(page, '#wooResults')).length, 9, 'and the table');
    await s.close();
  });
});

describe('the guide', () => {
  it('opens over the panel with its fourteen sections and closes by its button or its backdrop', async () => {
    const s = await running.open();
    const { page } = s;
    await openPanel(page);
    await page.getByRole('button', { name: '📘 راهنما', exact: true }).click();
    assert.equal(await page.locator('#wooHelpModal h3').count(), 14);
    assert.equal(await page.textContent('#wooHelpModal h3 >> nth=13'), '۱۴) ترتیب پیشنهادی استفاده');
    await page.locator('#wooHelpModal').screenshot({ path: fileURLToPath(new URL('../../../build/sync-help.png', import.meta.url)) });
    await page.getByRole('button', { name: 'بستن ×', exact: true }).click();
    assert.equal(await page.isVisible('#wooHelpModal'), false);
    assert.equal(await page.isVisible('#wooModal'), true, 'the panel stays open under it');

    await page.getByRole('button', { name: '📘 راهنما', exact: true }).click();
    await page.mouse.click(5, 5);
    assert.equal(await page.isVisible('#wooHelpModal'), false);
    assert.equal(await page.isVisible('#wooModal'), true);
    await page.mouse.click(5, 5);
    assert.equal(await page.isVisible('#wooModal'), false);
    await s.close();
  });
});
