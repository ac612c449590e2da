// "ساخت بسته خروجی", "پشتیبان کامل برنامه" and "قالب ورود Excel" in Chromium against the real
// executable: the archives read back with JSZip, the export bundle's backup restored into a fresh
// profile, the source bundle's page opened from disk, and the filled template imported as it
// downloads and as LibreOffice saves it.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { promisify } from 'node:util';
import JSZip from 'jszip';
import { launchBrowser, openPage, startApp } from './harness.mjs';
import { openPriceBook, drawn, CATEGORIES_KEY, SETTINGS_KEY } from './pricebook-helpers.mjs';
import { SOURCE_GUIDE, PACKAGE_GUIDE, TEMPLATE_CSV } from '../../../page/exchange/bundle-texts.js';

const AD_TEXT_KEY = 'sarvel_price_manager_ad_text_v1';
const SETTINGS = { storeName: 'فروشگاه', listNumber: 1, color: '#7c2d12', logoData: 'data:image/jpeg;base64,AAAA', currency: 'toman' };
const PRODUCTS = [
  { id: 2, sku: 'KB-1', name: 'کیبورد', category: 'لوازم جانبی', price: 1250000, status: 'موجود', stock: 1, imageData: 'data:image/jpeg;base64,AAAA' },
  { id: 5, sku: 'HD-2', name: 'هارد', category: 'ذخیره‌سازی', price: 3200000, status: 'ناموجود', stock: 0 },
];

let app;
let browser;
let dir;
before(async () => {
  [app, browser, dir] = await Promise.all([startApp(), launchBrowser(), mkdtemp(join(tmpdir(), 'sarvel-bundles-'))]);
});
after(async () => {
  await browser?.close();
  await app?.stop();
  await rm(dir, { recursive: true, force: true });
});

async function seededBook() {
  const s = await openPriceBook(browser, app.url, { categories: ['بدون کالا'], settings: SETTINGS, products: PRODUCTS });
  // As typed into the ad text area, which keeps its key up to date.
  await s.page.evaluate((key) => {
    const area = document.getElementById('adText');
    if (area) area.value = 'آگهی';
    localStorage.setItem(key, 'آگهی');
  }, AD_TEXT_KEY);
  return s;
}

async function download(page, label) {
  const [file] = await Promise.all([page.waitForEvent('download'), page.click(`button:text-is("${label}")`)]);
  return { name: file.suggestedFilename(), bytes: await readFile(await file.path()) };
}

/** The entries of an archive in their order, with the compression method of each. */
async function entries(bytes) {
  const zip = await JSZip.loadAsync(bytes);
  const names = Object.keys(zip.files);
  const methods = [];
  for (let at = 0; bytes.readUInt32LE(at) === 0x04034b50; ) {
    methods.push(bytes.readUInt16LE(at + 8));
    at += 30 + bytes.readUInt16LE(at + 26) + bytes.readUInt16LE(at + 28) + bytes.readUInt32LE(at + 18);
  }
  return { zip, names, methods };
}

const localData = (page) => page.evaluate(async (keys) => ({
  products: await readAll(),
  // the saved list keeps the order it was last written in; its names are what count
  storage: Object.fromEntries(keys.map((k) => [k, k === keys[0] ? JSON.parse(localStorage.getItem(k)).sort() : localStorage.getItem(k)])),
}), [CATEGORIES_KEY, SETTINGS_KEY, AD_TEXT_KEY]);

describe('the export bundle', () => {
  it('holds the catalog, a backup that restores and the guide, compressed', async () => {
    const s = await seededBook();
    const bundle = await download(s.page, 'ساخت بسته خروجی');
    assert.equal(bundle.name, 'sarvel-price-manager-package-1.zip');
    const { zip, names, methods } = await entries(bundle.bytes);
    assert.deepEqual(names, ['catalog-1.html', 'backup.json', 'راهنما.txt']);
    assert.deepEqual(methods, [8, 8, 8]);
    assert.equal(await zip.file('راهنما.txt').async('string'), PACKAGE_GUIDE);
    const catalog = await download(s.page, 'کاتالوگ HTML');
    assert.equal(await zip.file('catalog-1.html').async('string'), catalog.bytes.toString('utf8'));
    const backupText = await zip.file('backup.json').async('string');
    const backup = JSON.parse(backupText);
    assert.deepEqual(Object.keys(backup), ['version', 'settings', 'categories', 'products', 'adText']);
    assert.match(backupText, /^\{\n {2}"version": "1\.9\.31",\n {2}"settings": \{\n/);
    const source = await localData(s.page);
    await s.close();

    const fresh = await openPage(browser, app.url);
    await drawn(fresh.page);
    await fresh.page.setInputFiles('#backupInput', { name: 'backup.json', mimeType: 'application/json', buffer: Buffer.from(backupText) });
    await fresh.page.waitForFunction(() => document.getElementById('count').textContent === '۲');
    assert.deepEqual(await localData(fresh.page), source);
    await fresh.close();
  });
});

describe('the source bundle', () => {
  it('holds the page and its guide, and the page opens from disk as a working copy', async () => {
    const s = await seededBook();
    const bundle = await download(s.page, 'پشتیبان کامل برنامه');
    await s.close();
    assert.match(bundle.name, /^Sarvel-Price-Manager-Full-Backup-\d{4}-\d\d-\d\d\.zip$/);
    const { zip, names, methods } = await entries(bundle.bytes);
    assert.deepEqual(names, ['index.html', 'راهنما.txt']);
    assert.deepEqual(methods, [0, 0]);
    assert.equal(await zip.file('راهنما.txt').async('string'), SOURCE_GUIDE);
    const html = await zip.file('index.html').async('string');
    assert.ok(html.startsWith('<!doctype html>\n<html'), html.slice(0, 40));
    assert.ok(html.includes('کیبورد'), 'the drawn rows are part of the copy');

    const file = join(dir, 'index.html');
    await writeFile(file, html);
    const copy = await openPage(browser, pathToFileURL(file).href);
    // the copy starts on the storage of its own address, which is empty
    await copy.page.waitForFunction(() => document.getElementById('count').textContent === '۰');
    assert.equal(await copy.page.title(), 'Sarvel Price Manager - نسخه 1.9.31');
    await copy.page.evaluate((key) => localStorage.setItem(key, '["آزمایش"]'), CATEGORIES_KEY);
    await copy.page.reload();
    await drawn(copy.page);
    await copy.page.click('button:text-is("+ محصول جدید")');
    await copy.page.fill('#eName', 'کالای نسخه جدا');
    await copy.page.selectOption('#eCat', 'آزمایش');
    await copy.page.fill('#ePrice', '1000');
    await copy.page.click('#modal button:text-is("ذخیره")');
    await copy.page.waitForFunction(() => document.getElementById('count').textContent === '۱');
    assert.equal((await copy.page.evaluate(() => readAll())).map((p) => p.name).join(), 'کالای نسخه جدا');
    await copy.close();
  });
});

describe('the import template', () => {
  it('is one header line, and filled in it imports every column, as it downloads and saved by LibreOffice as a workbook', async () => {
    const s = await openPage(browser, app.url);
    await drawn(s.page);
    const template = await download(s.page, 'قالب ورود Excel');
    assert.equal(template.name, 'قالب-ورود-کالا.csv');
    assert.deepEqual([...template.bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
    assert.equal(template.bytes.toString('utf8'), TEMPLATE_CSV);
    await s.close();

    const rows = [
      'هدفون,HP-1,"بی‌سیم، با ""نویزگیر""",صوتی,450000,420000,300000,400000,500000,موجود,https://shop.example/hp',
      'کابل,CB-2,,لوازم,"90,000",,50000,80000,95000,ناموجود,',
    ];
    const csv = Buffer.concat([template.bytes, Buffer.from(rows.join('\r\n') + '\r\n')]);
    await writeFile(join(dir, 'filled.csv'), csv);
    await promisify(execFile)('soffice', [
      '--headless', `-env:UserInstallation=file://${dir}/profile`, '--convert-to', 'xlsx',
      '--infilter=CSV:44,34,76,1', '--outdir', join(dir, 'out'), join(dir, 'filled.csv'),
    ], { timeout: 120000 });
    const files = [
      { name: 'filled.csv', mimeType: 'text/csv', buffer: csv },
      { name: 'filled.xlsx', buffer: await readFile(join(dir, 'out', 'filled.xlsx')) },
    ];
    for (const file of files) {
      const book = await openPage(browser, app.url);
      await drawn(book.page);
      await book.page.setInputFiles('#excelInput', file);
      await book.page.waitForFunction(() => document.getElementById('count').textContent === '۲');
      const stored = await book.page.evaluate(() => readAll());
      const taken = stored.map((p) => [
        p.name, p.sku, p.description, p.category, p.price, p.discountPrice || 0, p.purchasePrice, p.wholesalePrice, p.consumerPrice,
        p.status, p.url || '',
      ]);
      assert.deepEqual(taken, [
        ['هدفون', 'HP-1', 'بی‌سیم، با "نویزگیر"', 'صوتی', 450000, 420000, 300000, 400000, 500000, 'موجود', 'https://shop.example/hp'],
        ['کابل', 'CB-2', '', 'لوازم', 90000, 0, 50000, 80000, 95000, 'ناموجود', ''],
      ], file.name);
      await book.close();
    }
  });
});
