// The bulk price change against the real executable: the dialog on the filtered list, its preview,
// the write and its marks after a reload, undo (also over a later edit), a refused store write,
// the reset forgetting the undo, and a second tab following. Time stands still on Playwright's clock.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { appForTests } from './harness.mjs';
import {
  drawn, listText, openPriceBook, refuseStoreWrites, storedRecords as stored,
} from './pricebook-helpers.mjs';

const running = appForTests();
const G = '\u066c';
const D = '\u066b';
const NOW = '2030-01-01T00:00:00.000Z';
const UNDO_KEY = 'sarvel_price_manager_bulk_undo_v1';

const DRILL = { id: 1, name: 'دریل', category: 'ابزار', price: 1234567, sitePrice: 1000000, status: 'موجود', stock: 1, updatedAt: '2029-01-01T00:00:00.000Z' };
const WRENCH = { id: 2, name: 'آچار', category: 'ابزار', price: 50010, status: 'موجود', stock: 1, previousPrice: 40000 };
const SCREWDRIVER = { id: 3, name: 'پیچ‌گوشتی', category: 'ابزار', price: 0, status: 'ناموجود', stock: 0 };
const LAMP = { id: 4, name: 'لامپ', category: 'روشنایی', price: 80000, status: 'موجود', stock: 1 };
// Enough rows that the preview scrolls.
const MORE = Array.from({ length: 20 }, (_, i) => ({ id: 5 + i, name: `پیچ ${i + 1}`, category: 'ابزار', price: 100000, status: 'موجود', stock: 1 }));
const PRODUCTS = [DRILL, WRENCH, SCREWDRIVER, LAMP, ...MORE];

/** The seeded price book in tomans, with time standing still at NOW. */
async function book() {
  const s = await openPriceBook(running.browser, running.app.url, {
    categories: ['ابزار', 'روشنایی'], settings: { currency: 'toman' }, products: PRODUCTS,
  });
  await s.page.clock.install();
  await s.page.reload();
  await drawn(s.page);
  await s.page.clock.pauseAt(new Date(NOW));
  return s;
}

/** Runs `action` and resolves with the messages of the `count` dialogs it brings, once answered. */
async function dialogsOf(s, count, action) {
  const seen = s.dialogs.length;
  // The harness records a dialog before this predicate sees it.
  const shown = s.page.waitForEvent('dialog', { predicate: () => s.dialogs.length - seen >= count });
  await action();
  await shown;
  await s.page.evaluate(() => 0);
  return s.dialogs.slice(seen).map((d) => d.message);
}

/** Filters the list to the tools and asks for 12.5 % more, rounded up to 1,000 tomans. */
async function raiseTools(page) {
  await page.selectOption('#cat', 'ابزار');
  await page.click('button:text-is("تغییر گروهی قیمت")');
  await page.selectOption('#bulkKind', 'percentUp');
  await page.fill('#bulkValue', '12.5');
  await page.selectOption('#bulkStep', '1000');
  await page.selectOption('#bulkDirection', 'up');
}

/** The preview table: its head, then each changed product's name and cells, in the list's order. */
const previewRows = (page) => page.$$eval('#bulkPreview tr', (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
const DRILL_ROW = ['دریل', `۱۲۳${G}۴۵۶${D}۷ ← ۱۳۹${G}۰۰۰`];

const applyChange = (s) => dialogsOf(s, 1, () => s.page.click('#bulkApply'));
const undo = (s, count) => dialogsOf(s, count, () => s.page.click('button:text-is("بازگرداندن آخرین تغییر گروهی")'));

const RAISED = {
  1: { price: 1390000, previousPrice: 1234567 },
  2: { price: 60000, previousPrice: 50010 },
  ...Object.fromEntries(MORE.map((p) => [p.id, { price: 120000, previousPrice: 100000 }])),
};
const raised = (p) => (RAISED[p.id] ? { ...p, ...RAISED[p.id], priceChangedInBatch: true, updatedAt: NOW } : p);

describe('bulk price change', () => {
  it('raises the filtered category 12.5 % rounded up to 1,000 tomans, after a preview, and keeps it over a reload', async () => {
    const s = await book();
    const { page } = s;
    await raiseTools(page);
    assert.equal(await page.textContent('#bulkPriceTitle'), 'تغییر گروهی قیمت — ۲۳ کالای نمایش‌داده‌شده در فهرست');
    assert.deepEqual(await page.$$eval('#bulkSummary b', (bs) => bs.map((b) => b.textContent)), ['۲۲', '۰', '۱', '۰']);
    const rows = await previewRows(page);
    assert.deepEqual(rows.slice(0, 3), [['کالا', 'قیمت فروش'], ['آچار', `۵${G}۰۰۱ ← ۶${G}۰۰۰`], ['پیچ 1', `۱۰${G}۰۰۰ ← ۱۲${G}۰۰۰`]]);
    assert.deepEqual(rows.at(-1), DRILL_ROW);
    assert.equal(rows.length, 23);
    const box = await page.$eval('.bulk-preview', (b) => [b.scrollHeight > b.clientHeight, b.clientHeight <= 330]);
    assert.deepEqual(box, [true, true], 'the preview shows some rows and scrolls for the rest');
    assert.deepEqual(await stored(page), PRODUCTS, 'the preview writes nothing');

    assert.deepEqual(await applyChange(s), ['قیمت ۲۲ کالا تغییر کرد. برای برگرداندن آن «بازگرداندن آخرین تغییر گروهی» را بزنید.']);
    assert.equal(await page.$eval('#bulkPriceModal', (m) => m.classList.contains('show')), false);
    assert.deepEqual(await stored(page), PRODUCTS.map(raised));

    await page.reload();
    await drawn(page);
    assert.deepEqual(await stored(page), PRODUCTS.map(raised), 'other categories and the zero price untouched');
    await page.selectOption('#cat', 'ابزار');
    assert.deepEqual((await listText(page)).slice(1, 4), [
      `۱||آچار|۶${G}۰۰۰|۰|موجود`, `۲||پیچ 1|۱۲${G}۰۰۰|۰|موجود`, `۳||پیچ 10|۱۲${G}۰۰۰|۰|موجود`,
    ]);
    assert.equal(await page.$$eval('#tbody .price-change-tag', (tags) => tags.length), 22);
    await s.close();
  });

  it('changes other prices and can set them, leaving the price marks alone', async () => {
    const s = await book();
    const { page } = s;
    await page.fill('#q', 'لامپ');
    await page.click('button:text-is("تغییر گروهی قیمت")');
    await page.uncheck('#bulkFields input[value="price"]');
    assert.equal(await page.textContent('#bulkSummary'), 'دست‌کم یک قیمت را انتخاب کنید.');
    await page.check('#bulkFields input[value="sitePrice"]');
    await page.selectOption('#bulkKind', 'set');
    await page.fill('#bulkValue', '۹۵۰۰');
    assert.deepEqual(await page.$$eval('#bulkSummary b', (bs) => bs.map((b) => b.textContent)), ['۰', '۰', '۱', '۰']);
    await page.uncheck('#bulkKeepZero');
    await applyChange(s);
    assert.deepEqual((await stored(page)).find((p) => p.id === LAMP.id), { ...LAMP, sitePrice: 95000, updatedAt: NOW });
    await s.close();
  });

  it('undoes the last change after a reload, except a product edited since, which is named', async () => {
    const s = await book();
    const { page } = s;
    await raiseTools(page);
    await applyChange(s);
    await page.reload();
    await drawn(page);

    // The wrench gets a new price in the list after the bulk change.
    await page.focus('input.inline-price[data-id="2"]');
    await page.keyboard.type('7000');
    await page.keyboard.press('Enter');
    const wrench = { ...raised(WRENCH), price: 70000, previousPrice: 60000, priceChangedInBatch: false };
    await page.waitForFunction(() => document.querySelector('input.inline-price[data-id="2"]').value === '۷٬۰۰۰');

    assert.deepEqual(await undo(s, 2), [
      'آخرین تغییر گروهی قیمت، روی ۲۲ کالا، بازگردانده شود؟',
      'قیمت ۲۱ کالا به پیش از آخرین تغییر گروهی بازگشت.\nاین کالاها پس از تغییر گروهی ویرایش شده‌اند و ویرایش‌شان ماند: آچار',
    ]);
    const back = PRODUCTS.map((p) => (p.id === WRENCH.id ? wrench : p));
    assert.deepEqual(await stored(page), back);
    assert.equal(await page.$eval('input.inline-price[data-id="1"]', (i) => i.value), `۱۲۳${G}۴۵۶${D}۷`);
    assert.equal(await page.evaluate((k) => localStorage.getItem(k), UNDO_KEY), null);
    assert.deepEqual(await undo(s, 1), ['تغییر گروهی‌ای برای بازگرداندن نیست.']);

    // Declining the question changes nothing.
    await raiseTools(page);
    await applyChange(s);
    s.acceptDialogs = false;
    await undo(s, 1);
    s.acceptDialogs = true;
    assert.equal((await stored(page)).find((p) => p.id === DRILL.id).price, 1390000);
    await s.close();
  });

  it('changes nothing when the store refuses the write, and says so', async () => {
    const s = await book();
    const { page } = s;
    const before = await listText(page);
    await refuseStoreWrites(page);
    await raiseTools(page);
    const [refused] = await applyChange(s);
    assert.match(refused, /^مرورگر ذخیره تغییر گروهی قیمت را نپذیرفت و هیچ قیمتی تغییر نکرد: .*version/);
    assert.deepEqual(await stored(page), PRODUCTS);
    assert.equal(await page.evaluate((k) => localStorage.getItem(k), UNDO_KEY), null);
    // The dialog stays open on the old prices, and the list shows them too.
    assert.equal(await page.$eval('#bulkPriceModal', (m) => m.classList.contains('show')), true);
    assert.deepEqual((await previewRows(page)).at(-1), DRILL_ROW);
    await page.click('#bulkCancel');
    await page.selectOption('#cat', '');
    assert.deepEqual(await listText(page), before);
    await s.close();
  });

  it('forgets the undo on a reset', async () => {
    const s = await book();
    await raiseTools(s.page);
    await applyChange(s);
    await dialogsOf(s, 3, () => s.page.click('button:text-is("پاک کردن کلیه اطلاعات")'));
    assert.deepEqual(await undo(s, 1), ['تغییر گروهی‌ای برای بازگرداندن نیست.']);
    await s.close();
  });

  it('is followed by a second tab', async () => {
    const s = await book();
    const other = await s.context.newPage();
    await other.goto(running.app.url);
    await drawn(other);
    await raiseTools(s.page);
    await applyChange(s);
    await other.waitForFunction(() => document.querySelector('input.inline-price[data-id="1"]').value === '۱۳۹٬۰۰۰');
    assert.equal(await other.$$eval('#tbody .price-change-tag', (tags) => tags.length), 22);
    await s.close();
  });
});
