// "پشتیبان اطلاعات", "بازیابی اطلاعات" and "پاک کردن کلیه اطلاعات" in Chromium against the real
// executable: files downloaded and chosen through the real controls, the store and local storage
// read back, and refused store writes that must change nothing.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { appForTests, nextDialogs } from './harness.mjs';
import { openPriceBook, refuseStoreWrites, storedRecords, CATEGORIES_KEY, SETTINGS_KEY } from './pricebook-helpers.mjs';
import { fmt } from '../../../page/shared/format.js';

const AD_TEXT_KEY = 'sarvel_price_manager_ad_text_v1';
const DEFAULTS = {
  storeName: '', listNumber: 1, phone: '', website: '', whatsapp: '', instagram: '', channel: '', color: '#155e75',
  logoData: '', priceMode: 'sale-discount', theme: 'classic', wooSalePriceSource: 'site', currency: 'rial',
};
const RESTORED = 'بازیابی با موفقیت انجام شد. تنظیمات فروشگاه، لوگو و متن تبلیغات نیز در صورت وجود بازیابی شدند.';
const FAILED = 'خطا در بازیابی: ';
const RESET_ASKS = [
  'هشدار: کلیه کالاها، دسته‌بندی‌ها و تنظیمات برنامه پاک می‌شوند. آیا ادامه می‌دهید؟',
  'تأیید نهایی: این عملیات قابل بازگشت نیست مگر اینکه قبلاً پشتیبان گرفته باشید. مطمئن هستید؟',
];
const question = (n) => `تعداد ${fmt(n)} کالا بازیابی شود و اطلاعات فعلی جایگزین گردد؟`;
const PICTURE = 'data:image/jpeg;base64,/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkSEw8UHR8eHR4=';

const SETTINGS = {
  ...DEFAULTS, storeName: 'فروشگاه <نمونه>', listNumber: 7, whatsapp: '0912', color: '#7c2d12',
  logoData: PICTURE, theme: 'modern', currency: 'toman', wooSalePriceSource: 'discount',
};
const PRODUCTS = [
  { id: 3, sku: 'KB-1', name: 'کیبورد', category: 'لوازم جانبی', price: 1250000, sitePrice: 1200000, status: 'موجود', stock: 1, imageName: 'kb.jpg', imageData: PICTURE, previousPrice: 1000000, isNew: false, updatedAt: '2026-01-02T03:04:05.678Z' },
  { id: 12, sku: 'HD-2', name: 'هارد', category: 'ذخیره‌سازی', price: 3200000, status: 'ناموجود', stock: 0, priceChangedInBatch: true },
  { id: 7, name: 'فقط نام' },
];
const SEEDED = { categories: ['بدون کالا', 'لوازم جانبی'], settings: SETTINGS, products: PRODUCTS };

const running = appForTests();

/** A page whose store, saved categories, settings and ad text hold the seeded data set. */
async function seededBook(seed = SEEDED, adText = 'تخفیف ویژه\nفقط این هفته') {
  const s = await openPriceBook(running.browser, running.app.url, seed);
  // As typed into the ad text area, which keeps its key up to date.
  await s.page.evaluate(([key, text]) => {
    const area = document.getElementById('adText');
    if (area) area.value = text;
    localStorage.setItem(key, text);
  }, [AD_TEXT_KEY, adText]);
  return s;
}

/** Everything the data set is made of, as the browser holds it. */
function dataSet(page) {
  return page.evaluate(async (keys) => ({
    products: await readAll(),
    // the saved list keeps the order it was last written in; its names are what count
    storage: Object.fromEntries(keys.map((k) => [k, k === keys[0] ? JSON.stringify(JSON.parse(localStorage.getItem(k)).sort()) : localStorage.getItem(k)])),
    accent: document.documentElement.style.getPropertyValue('--p'),
    header: document.getElementById('mainPriceHeader').textContent,
    count: document.getElementById('count').textContent,
    filter: [...document.getElementById('cat').options].map((o) => o.value),
  }), [CATEGORIES_KEY, SETTINGS_KEY, AD_TEXT_KEY]);
}

/** Answers the next confirm dialogs in order (true accepts), then accepts again. */
function answer(s, answers) {
  Object.defineProperty(s, 'acceptDialogs', { configurable: true, get: () => answers.shift() ?? true });
}

/** Chooses this text as the backup file and resolves with the dialogs it brought. */
async function restoreText(s, text, count) {
  const shown = nextDialogs(s, count);
  await s.page.setInputFiles('#backupInput', { name: 'backup.json', mimeType: 'application/json', buffer: Buffer.from(text) });
  const messages = await shown;
  assert.equal(await s.page.$eval('#backupInput', (input) => `${input.files.length}:${input.value}`), '0:', 'the file input is emptied');
  return messages;
}

async function downloadBackup(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('button:text-is("پشتیبان اطلاعات")')]);
  return { name: download.suggestedFilename(), text: await readFile(await download.path(), 'utf8') };
}

async function reset(s) {
  const shown = nextDialogs(s, 3);
  await s.page.click('button:text-is("پاک کردن کلیه اطلاعات")');
  return shown;
}

/**
 * The seeded page with a store that refuses every later write; `unchanged` checks that the store
 * and the three local-storage items still hold what they held.
 */
async function refusingBook() {
  const s = await seededBook();
  const before = await dataSet(s.page);
  const local = (page) => page.evaluate((keys) => keys.map((k) => localStorage.getItem(k)), [CATEGORIES_KEY, SETTINGS_KEY, AD_TEXT_KEY]);
  const localBefore = await local(s.page);
  await refuseStoreWrites(s.page);
  const unchanged = async () => {
    assert.deepEqual(await storedRecords(s.page), before.products, 'the store');
    assert.deepEqual(await local(s.page), localBefore, 'categories, settings and ad text');
  };
  return { s, before, unchanged };
}

describe('backup, reset and restore', () => {
  it('gives back the same products, ids, settings, logo, categories and ad text', async () => {
    const s = await seededBook();
    const before = await dataSet(s.page);
    const backup = await downloadBackup(s.page);
    assert.match(backup.name, /^Sarvel-Price-Manager-Backup-\d{4}-\d\d-\d\d\.json$/);
    const file = JSON.parse(backup.text);
    assert.deepEqual(Object.keys(file), ['app', 'version', 'createdAt', 'settings', 'categories', 'products', 'adText']);
    assert.deepEqual(file.settings, SETTINGS);
    assert.deepEqual(file.categories, ['بدون کالا', 'ذخیره‌سازی', 'لوازم جانبی'].sort(new Intl.Collator('fa').compare));
    assert.deepEqual(file.products.map((p) => p.id), [3, 7, 12]);
    assert.equal(file.adText, 'تخفیف ویژه\nفقط این هفته');
    assert.match(backup.text, /^\{\n {2}"app": "sarvel-price-manager",\n {2}"version": "1\.9\.31",\n/);

    assert.deepEqual(await reset(s), [...RESET_ASKS, 'کلیه اطلاعات برنامه پاک شد.']);
    const empty = await dataSet(s.page);
    assert.deepEqual(empty.products, []);
    assert.deepEqual(empty.storage, { [CATEGORIES_KEY]: '[]', [SETTINGS_KEY]: JSON.stringify(DEFAULTS), [AD_TEXT_KEY]: '' });
    assert.deepEqual([empty.accent, empty.header, empty.count, empty.filter], ['#155e75', 'قیمت (ریال)', '۰', ['']]);

    assert.deepEqual(await restoreText(s, backup.text, 2), [question(3), RESTORED]);
    assert.deepEqual(await dataSet(s.page), before);
    await s.page.reload();
    await s.page.waitForSelector('#tbody tr');
    assert.deepEqual(await dataSet(s.page), before, 'the restored data set is the one the next start loads');
    await s.close();
  });

  it('restores a bare array with ids from the places, keeping the settings and the ad text', async () => {
    const s = await seededBook();
    const before = await dataSet(s.page);
    const records = [
      { name: 'الف', category: ' صوتی ' },
      { name: 'پرکننده', _placeholder: true },
      { name: 'ب', id: '7', category: 'لوازم' },
      { name: 'پ', id: 0 },
      { name: 'ت', id: 7 },
    ];
    const messages = await restoreText(s, JSON.stringify(records), 2);
    assert.deepEqual(messages, [question(5), `${RESTORED}\n۱ کالا شناسه تکراری داشت و شناسه تازه گرفت.`]);
    const after = await dataSet(s.page);
    assert.deepEqual(after.products.map((p) => [p.id, p.name]), [[1, 'الف'], [4, 'پ'], [7, 'ب'], [8, 'ت']]);
    assert.equal(after.storage[CATEGORIES_KEY], JSON.stringify(['صوتی', 'لوازم']));
    assert.equal(after.storage[SETTINGS_KEY], before.storage[SETTINGS_KEY]);
    assert.equal(after.storage[AD_TEXT_KEY], before.storage[AD_TEXT_KEY]);
    assert.equal(after.header, 'قیمت (تومان)');

    const three = [{ name: 'یک' }, { name: 'دو' }, { name: 'سه' }];
    assert.deepEqual(await restoreText(s, JSON.stringify(three), 2), [question(3), RESTORED]);
    assert.deepEqual((await dataSet(s.page)).products, three.map((p, i) => ({ ...p, id: i + 1 })));
    await s.close();
  });

  it('empties the ad text for a null member and keeps it without one', async () => {
    const s = await seededBook();
    await restoreText(s, JSON.stringify({ products: [{ id: 1, name: 'x' }] }), 2);
    assert.equal((await dataSet(s.page)).storage[AD_TEXT_KEY], 'تخفیف ویژه\nفقط این هفته');
    await restoreText(s, JSON.stringify({ products: [], adText: null }), 2);
    assert.equal((await dataSet(s.page)).storage[AD_TEXT_KEY], '');
    await s.close();
  });

  it('changes nothing when the question is cancelled or the file is not a backup', async () => {
    const s = await seededBook();
    const before = await dataSet(s.page);
    answer(s, [false]);
    assert.deepEqual(await restoreText(s, JSON.stringify({ products: [], settings: {}, adText: '' }), 1), [question(0)]);
    assert.deepEqual(await dataSet(s.page), before, 'after a cancelled question');

    const parserMessage = await s.page.evaluate(() => { try { JSON.parse('{"products": [}'); } catch (e) { return e.message; } });
    const cases = [
      ['invalid JSON', '{"products": [}', FAILED + parserMessage],
      ['products not an array', '{"products": {}}', FAILED + 'ساختار فایل معتبر نیست'],
      ['no products', '{"settings": {}}', FAILED + 'ساختار فایل معتبر نیست'],
      ['a number', '42', FAILED + 'ساختار فایل معتبر نیست'],
      ['null', 'null', FAILED + 'ساختار فایل معتبر نیست'],
      ['records that are not objects', '[1, 2]', FAILED + 'ساختار فایل معتبر نیست'],
    ];
    for (const [name, text, message] of cases) {
      assert.deepEqual(await restoreText(s, text, 1), [message], name);
      assert.deepEqual(await dataSet(s.page), before, name);
    }
    await s.close();
  });

  it('changes nothing when the store refuses the restored products', async () => {
    const { s, before, unchanged } = await refusingBook();
    const file = JSON.stringify({ settings: DEFAULTS, categories: ['تازه'], products: [{ id: 1, name: 'تازه' }], adText: 'تازه' });
    const [asked, failed] = await restoreText(s, file, 2);
    assert.equal(asked, question(1));
    assert.match(failed, new RegExp(`^${FAILED}.*version`));
    assert.equal(await s.page.textContent('#count'), before.count);
    const kept = JSON.parse((await downloadBackup(s.page)).text);
    assert.deepEqual(kept.products, before.products, 'the list in memory is the previous one');
    await unchanged();
    await s.close();
  });
});

describe('reset', () => {
  it('changes nothing when either question is cancelled', async () => {
    const s = await seededBook();
    const before = await dataSet(s.page);
    for (const answers of [[false], [true, false]]) {
      const shown = nextDialogs(s, answers.length);
      answer(s, [...answers]);
      await s.page.click('button:text-is("پاک کردن کلیه اطلاعات")');
      assert.deepEqual(await shown, RESET_ASKS.slice(0, answers.length));
      assert.deepEqual(await dataSet(s.page), before, `answers ${answers}`);
    }
    await s.close();
  });

  it('stays done after a reload', async () => {
    const s = await seededBook();
    await reset(s);
    await s.page.reload();
    await s.page.waitForSelector('#tbody tr');
    const after = await dataSet(s.page);
    assert.deepEqual(after.products, []);
    assert.deepEqual(after.storage, { [CATEGORIES_KEY]: '[]', [SETTINGS_KEY]: JSON.stringify(DEFAULTS), [AD_TEXT_KEY]: '' });
    assert.deepEqual([after.accent, after.header, after.count], ['#155e75', 'قیمت (ریال)', '۰']);
    await s.close();
  });

  it('changes nothing when the store refuses to empty', async () => {
    const { s, before, unchanged } = await refusingBook();
    const messages = await reset(s);
    assert.deepEqual(messages.slice(0, 2), RESET_ASKS);
    assert.match(messages[2], /^خطا در پاک کردن اطلاعات: .*version/);
    assert.equal(await s.page.textContent('#count'), before.count);
    await unchanged();
    await s.close();
  });
});
