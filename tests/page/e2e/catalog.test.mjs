// The catalog through the real page: "کاتالوگ HTML" saves the interactive document, which is
// then opened on its own, offline; "چاپ / PDF" writes the plain form into a new window.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, readFile, readdir, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchBrowser, openPage, startApp } from './harness.mjs';

let app;
let browser;
let dir;
before(async () => {
  app = await startApp();
  browser = await launchBrowser();
  dir = await mkdtemp(join(tmpdir(), 'sarvel-catalog-'));
});
after(async () => {
  await browser?.close();
  await app?.stop();
  await rm(dir, { recursive: true, force: true });
});

const GROUP_A = 'الف لوازم <جانبی>';
const GROUP_B = 'ب ذخیره';
const NO_GROUP = 'بدون دستهبندی';
const products = [
  { id: 1, sku: 'KB-1', name: 'Keyboard کیبورد <b>بی‌سیم</b>', category: GROUP_A, price: 1250000, discountPrice: 1100000, status: 'موجود', url: 'shop.example/kb' },
  { id: 2, sku: 'MS-2', name: 'ماوس', category: GROUP_A, price: 450000, status: 'ناموجود', url: 'javascript:alert(1)' },
  { id: 3, sku: 'HD-3', name: 'هارد', category: GROUP_B, price: 3200000, status: 'موجود', description: 'ظرفیت ۱ ترابایت\n<script>alert(2)</script>' },
  { id: 4, sku: 'FL-4', name: 'فلش', category: GROUP_B, price: 180000, status: 'ناموجود', description: 'USB 3.0' },
  { id: 5, sku: 'CB-5', name: 'کابل', price: 90000, status: 'موجود' },
];

// The page with `products` in its store, loaded afresh.
async function seededPage(options) {
  const s = await openPage(browser, app.url, options);
  await s.page.evaluate((records) => saveAll(records), products);
  await s.page.reload();
  await s.page.waitForFunction(() => document.getElementById('updated').textContent !== '-');
  return s;
}

// Saves the catalog through the toolbar button into a folder of its own.
async function saveCatalog(page) {
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.click('.toolbar button:text-is("کاتالوگ HTML")'),
  ]);
  const folder = await mkdtemp(join(dir, 'saved-'));
  const file = join(folder, download.suggestedFilename());
  await download.saveAs(file);
  return { name: download.suggestedFilename(), file, folder };
}

// What the catalog shows: the SKUs of the visible product rows, and the folded headers.
function shown() {
  const visible = (el) => getComputedStyle(el).display !== 'none';
  return {
    rows: [...document.querySelectorAll('tr.item')].filter(visible).map((r) => r.querySelector('small').textContent).sort(),
    folded: [...document.querySelectorAll('tr.cat')].filter((h) => h.classList.contains('collapsed')).map((h) => h.dataset.cat).sort(),
    headers: [...document.querySelectorAll('tr.cat')].filter(visible).length,
  };
}
const ALL = ['CB-5', 'FL-4', 'HD-3', 'KB-1', 'MS-2'];
const header = (name) => `tr.cat[data-cat="${name.replace(/["\\]/g, '\\$&')}"]`;

describe('the saved catalog', () => {
  let saved;
  before(async () => {
    const s = await seededPage();
    saved = await saveCatalog(s.page);
    await s.close();
  });

  it('is "catalog-1.html", UTF-8 HTML without a byte order mark, alone in its folder', async () => {
    assert.equal(saved.name, 'catalog-1.html');
    const bytes = await readFile(saved.file);
    assert.equal(bytes.subarray(0, 15).toString('latin1'), '<!DOCTYPE html>');
    assert.deepEqual(await readdir(saved.folder), ['catalog-1.html']);
  });

  it('opens on its own with no request beyond the file, and shows every product escaped', async () => {
    const context = await browser.newContext({ offline: true });
    const page = await context.newPage();
    const requests = [];
    const errors = [];
    page.on('request', (r) => requests.push(r.url()));
    page.on('pageerror', (e) => errors.push(e));
    const url = pathToFileURL(saved.file).href;
    await page.goto(url);
    assert.deepEqual(requests.filter((r) => r !== url && !r.startsWith('data:')), []);
    assert.equal(await page.title(), '- لیست قیمت ۱');
    assert.deepEqual(await page.evaluate(shown), { rows: ALL, folded: [], headers: 3 });
    assert.equal(await page.textContent(`${header(GROUP_A)} td`), `▼ ${GROUP_A}`);
    assert.equal(await page.locator('tr.item b, tr.item script').count(), 0);
    const descriptions = await page.$$eval('.desc', (ds) => ds.map((d) => d.textContent).filter(Boolean).sort());
    assert.deepEqual(descriptions, ['USB 3.0', 'ظرفیت ۱ ترابایت\n<script>alert(2)</script>'].sort());
    const hrefs = await page.$$eval('a', (as) => as.map((a) => a.href));
    assert.ok(hrefs.length > 0 && hrefs.every((h) => /^https:\/\//.test(h)), JSON.stringify(hrefs));
    const choices = await page.$$eval('#fcat option', (os) => os.map((o) => o.value));
    assert.deepEqual(choices.sort(), ['', GROUP_A, GROUP_B, NO_GROUP].sort());
    assert.deepEqual(errors, []);
    await context.close();
  });

  describe('its bar and headers', () => {
    let context;
    let page;
    before(async () => {
      context = await browser.newContext({ offline: true });
      page = await context.newPage();
    });
    after(() => context.close());
    const fresh = () => page.goto(pathToFileURL(saved.file).href);

    it('searches names, SKUs, categories and descriptions in lower case, but not the group names', async () => {
      await fresh();
      const cases = [
        ['KB', ['KB-1']],
        ['keyboard', ['KB-1']],
        ['usb', ['FL-4']],
        ['ب ذخیره', ['FL-4', 'HD-3']],
        ['<script>', ['HD-3']],
        [NO_GROUP, []],
        ['', ALL],
      ];
      for (const [text, rows] of cases) {
        await page.fill('#search', text);
        assert.deepEqual((await page.evaluate(shown)).rows, rows, text);
      }
    });

    it('filters by category and status, folding the other headers without hiding them', async () => {
      await fresh();
      await page.selectOption('#fcat', NO_GROUP);
      assert.deepEqual(await page.evaluate(shown), { rows: ['CB-5'], folded: [GROUP_A, GROUP_B].sort(), headers: 3 });
      await page.selectOption('#fcat', '');
      await page.selectOption('#fst', 'ناموجود');
      assert.deepEqual(await page.evaluate(shown), { rows: ['FL-4', 'MS-2'], folded: [], headers: 3 });
      await page.selectOption('#fcat', GROUP_B);
      assert.deepEqual(await page.evaluate(shown), { rows: ['FL-4'], folded: [GROUP_A, NO_GROUP].sort(), headers: 3 });
    });

    it('folds and unfolds a group on a click, and unfolds all when a category is chosen', async () => {
      await fresh();
      await page.click(header(GROUP_A));
      assert.deepEqual(await page.evaluate(shown), { rows: ['CB-5', 'FL-4', 'HD-3'], folded: [GROUP_A], headers: 3 });
      await page.click(header(GROUP_B));
      assert.deepEqual(await page.evaluate(shown), { rows: ['CB-5'], folded: [GROUP_A, GROUP_B].sort(), headers: 3 });
      await page.click(header(GROUP_A));
      assert.deepEqual(await page.evaluate(shown), { rows: ['CB-5', 'KB-1', 'MS-2'], folded: [GROUP_B], headers: 3 });
      await page.selectOption('#fcat', NO_GROUP);
      await page.selectOption('#fcat', '');
      assert.deepEqual(await page.evaluate(shown), { rows: ALL, folded: [], headers: 3 });
      assert.equal(await page.getAttribute(header(GROUP_A), 'title'), 'برای باز یا بسته کردن کلیک کنید؛ برای انتخاب این دسته دوبار کلیک کنید');
    });

    it('opens the browser\'s print dialog from "چاپ / PDF"', async () => {
      await fresh();
      await page.evaluate(() => { window.print = () => { window.printCalls = (window.printCalls ?? 0) + 1; }; });
      await page.click('.bar button:text-is("چاپ / PDF")');
      assert.equal(await page.evaluate(() => window.printCalls), 1);
    });

    it('chooses a group on a double click, whatever was folded', async () => {
      await fresh();
      await page.click(header(NO_GROUP));
      await page.dblclick(header(GROUP_B));
      assert.equal(await page.inputValue('#fcat'), GROUP_B);
      assert.deepEqual(await page.evaluate(shown), { rows: ['FL-4', 'HD-3'], folded: [GROUP_A, NO_GROUP].sort(), headers: 3 });
      await page.dblclick(header(GROUP_A));
      assert.equal(await page.inputValue('#fcat'), GROUP_A);
      assert.deepEqual(await page.evaluate(shown), { rows: ['KB-1', 'MS-2'], folded: [GROUP_B, NO_GROUP].sort(), headers: 3 });
    });
  });

  it('follows "خروجی فقط کالاهای موجود"', async () => {
    const s = await seededPage();
    await s.page.check('#onlyAvailableOutput');
    const only = await saveCatalog(s.page);
    const html = await readFile(only.file, 'utf8');
    assert.deepEqual([...html.matchAll(/<small>(.*?)<\/small>/g)].map(([, sku]) => sku).sort(), ['CB-5', 'HD-3', 'KB-1']);
    await s.close();
  });
});

describe('printing', () => {
  it('writes the plain catalog into a new window, where headers do nothing', async () => {
    const s = await seededPage();
    const [popup] = await Promise.all([
      s.context.waitForEvent('page'),
      s.page.click('.toolbar button:text-is("چاپ / PDF")'),
    ]);
    await popup.waitForLoadState();
    assert.equal(popup.url(), 'about:blank');
    assert.equal(await popup.title(), '- لیست قیمت ۱');
    assert.equal(await popup.locator('.bar, script').count(), 0);
    assert.equal(await popup.locator('.page > .head h1').count(), 1);
    assert.equal(await popup.locator('.page > .footer').textContent(), 'Generated by Sarvel Price Manager');
    assert.deepEqual(await popup.$$eval('tr.cat .cat-arrow', (as) => as.map((a) => a.textContent)), ['▼', '▼', '▼']);
    const before = await popup.evaluate(shown);
    assert.deepEqual(before, { rows: ALL, folded: [], headers: 3 });
    await popup.click(header(GROUP_A));
    await popup.dblclick(header(GROUP_B));
    assert.deepEqual(await popup.evaluate(shown), before);
    const hrefs = await popup.$$eval('a', (as) => as.map((a) => a.getAttribute('href')));
    assert.ok(hrefs.includes('https://shop.example/kb'), JSON.stringify(hrefs));
    assert.deepEqual(s.dialogs, []);
    await s.close();
  });

  it('asks for pop-ups and opens nothing when the browser refuses the window', async () => {
    const s = await seededPage();
    await s.page.evaluate(() => { window.open = () => null; });
    let opened = 0;
    s.context.on('page', () => { opened += 1; });
    await Promise.all([
      s.page.waitForEvent('dialog'),
      s.page.click('.toolbar button:text-is("چاپ / PDF")'),
    ]);
    assert.deepEqual(s.dialogs, [{ type: 'alert', message: 'Pop-up مرورگر را فعال کنید.' }]);
    assert.equal(opened, 0);
    assert.equal(s.context.pages().length, 1);
    await s.close();
  });
});
