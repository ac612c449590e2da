// The categories dialog as the user drives it: adding, renaming (products move, their time stays,
// the store is rewritten), deleting, names with an apostrophe and quotes, and a name only products use.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { appForTests } from './harness.mjs';
import { CATEGORIES_KEY, listText, openPriceBook } from './pricebook-helpers.mjs';

const running = appForTests();

const APOSTROPHE = "بچه'ها \"ویژه\" ۵۰%";
const PRODUCTS = [
  { id: 1, name: 'دریل', category: 'ابزار', status: 'موجود', updatedAt: '2024-01-01T00:00:00.000Z' },
  { id: 2, name: 'آچار', category: 'ابزار', status: 'موجود' },
  { id: 3, name: 'عروسک', category: APOSTROPHE, status: 'موجود' },
];

async function open(categories = ['ابزار', 'روشنایی']) {
  const s = await openPriceBook(running.browser, running.app.url, { categories, products: PRODUCTS });
  // Only products use this one: the saved list forgets it, as after an import.
  await s.page.evaluate((key) => localStorage.setItem(key, JSON.stringify(['ابزار', 'روشنایی'])), CATEGORIES_KEY);
  await s.page.click('text=مدیریت دسته‌ها');
  return s;
}
const names = (page) => page.$$eval('#categoryList .category-item input', (inputs) => inputs.map((i) => i.value));
const saved = (page) => page.evaluate((key) => JSON.parse(localStorage.getItem(key)), CATEGORIES_KEY);
/** The item that the dialog drew for this name. */
async function itemOf(page, name) {
  const index = (await names(page)).indexOf(name);
  assert.ok(index >= 0, name);
  return page.locator('#categoryList .category-item').nth(index);
}
async function rename(page, from, to) {
  const item = await itemOf(page, from);
  await item.locator('input').fill(to);
  await item.locator('text=تغییر نام').click();
}
const remove = async (page, name) => (await itemOf(page, name)).locator('text=حذف').click();

describe('adding', () => {
  it('adds a trimmed name and refuses one that exists, also one only products use', async () => {
    const s = await open();
    const { page } = s;
    assert.equal(await page.evaluate(() => document.activeElement.id), 'newCategoryName');
    await page.fill('#newCategoryName', '  لوازم  ');
    await page.click('#categoryModal button:text-is("افزودن")');
    assert.equal(s.dialogs.at(-1).message, 'دسته‌بندی ایجاد شد. اکنون می‌توانید کالاهای این دسته را تعریف کنید.');
    assert.equal(await page.inputValue('#newCategoryName'), '');
    assert.deepEqual(await saved(page), ['ابزار', 'روشنایی', 'لوازم']);
    assert.ok((await page.$$eval('#cat option', (os) => os.map((o) => o.value))).includes('لوازم'));
    for (const name of [' ابزار', APOSTROPHE]) {
      await page.fill('#newCategoryName', name);
      await page.click('#categoryModal button:text-is("افزودن")');
      assert.equal(s.dialogs.at(-1).message, 'این دسته‌بندی از قبل وجود دارد.', name);
    }
    assert.equal(s.dialogs.length, 3);
    await s.close();
  });
});

describe('renaming', () => {
  it('moves the products, keeps their time, rewrites the store and refuses a merge', async () => {
    const s = await open();
    const { page } = s;
    await rename(page, 'ابزار', 'ابزار برقی');
    await page.waitForFunction(() => [...document.querySelectorAll('#cat option')].some((o) => o.value === 'ابزار برقی'));
    const records = await page.evaluate(() => readAll());
    assert.deepEqual(records.map((r) => [r.category, r.updatedAt]), [
      ['ابزار برقی', '2024-01-01T00:00:00.000Z'], ['ابزار برقی', undefined], [APOSTROPHE, undefined],
    ]);
    assert.deepEqual(await saved(page), ['ابزار برقی', 'روشنایی']);
    assert.equal(s.dialogs.length, 0);

    await rename(page, 'روشنایی', 'ابزار برقی');
    assert.equal(s.dialogs.at(-1).message, 'نام دسته‌بندی تکراری است.');
    await s.close();
  });

  it('renames a name with an apostrophe that only products use, and adds it to the saved list', async () => {
    const s = await open();
    const { page } = s;
    await rename(page, APOSTROPHE, 'اسباب‌بازی');
    await page.waitForFunction(() => document.querySelector('#tbody').textContent.includes('اسباب‌بازی'));
    assert.equal((await page.evaluate(() => readAll()))[2].category, 'اسباب‌بازی');
    assert.deepEqual(await saved(page), ['ابزار', 'روشنایی', 'اسباب‌بازی']);
    assert.deepEqual(await names(page), ['ابزار', 'اسباب‌بازی', 'روشنایی']);
    await s.close();
  });

  it('puts the old names back when the store refuses the rewrite, and says so', async () => {
    const s = await open();
    const { page } = s;
    await page.evaluate(() => { IDBObjectStore.prototype.clear = () => { throw new DOMException('the disk is full', 'QuotaExceededError'); }; });
    const told = page.waitForEvent('dialog').then((d) => d.message());
    await rename(page, 'ابزار', 'نو');
    assert.match(await told, /^تغییر نام دسته‌بندی ذخیره نشد.*the disk is full$/);
    assert.deepEqual(await saved(page), ['ابزار', 'روشنایی']);
    assert.deepEqual(await names(page), ['ابزار', APOSTROPHE, 'روشنایی']);
    assert.equal((await listText(page))[0], '# ابزار (۲ کالا)');
    await s.close();
  });
});

describe('deleting', () => {
  it('refuses a category in use with its count, and deletes an unused one after asking', async () => {
    const s = await open();
    const { page } = s;
    await remove(page, 'ابزار');
    assert.equal(s.dialogs.at(-1).message, 'این دسته‌بندی ۲ کالا دارد. ابتدا کالاها را حذف یا به دسته دیگری منتقل کنید.');
    await page.click('#categoryModal button.secondary');
    await page.selectOption('#cat', 'روشنایی');
    assert.deepEqual(await listText(page), ['کالایی یافت نشد.']);
    await page.click('text=مدیریت دسته‌ها');
    s.acceptDialogs = false;
    await remove(page, 'روشنایی');
    assert.deepEqual(s.dialogs.at(-1), { type: 'confirm', message: 'دسته‌بندی «روشنایی» حذف شود؟' });
    assert.deepEqual(await saved(page), ['ابزار', 'روشنایی']);
    s.acceptDialogs = true;
    await remove(page, 'روشنایی');
    assert.deepEqual(await saved(page), ['ابزار']);
    assert.equal(await page.inputValue('#cat'), '');
    assert.equal((await listText(page)).length, 5);
    await s.close();
  });

  it('deletes a name with an apostrophe once no product uses it, and shows when none is left', async () => {
    const s = await openPriceBook(running.browser, running.app.url, { categories: [APOSTROPHE] });
    const { page } = s;
    await page.click('text=مدیریت دسته‌ها');
    await remove(page, APOSTROPHE);
    assert.equal(s.dialogs.at(-1).message, `دسته‌بندی «${APOSTROPHE}» حذف شود؟`);
    assert.deepEqual(await saved(page), []);
    assert.equal(await page.textContent('#categoryList'), 'دسته‌بندی‌ای وجود ندارد.');
    await page.mouse.click(5, 5);
    await page.waitForSelector('#categoryModal', { state: 'hidden' });
    await s.close();
  });
});
