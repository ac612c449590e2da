// The product list as the user sees it after start-up: grouping, totals, sorts, filters, search,
// counters, links, the money unit, and what a start-up does to older data.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { appForTests } from './harness.mjs';
import { CATEGORIES_KEY, counters, listText, openPriceBook } from './pricebook-helpers.mjs';

const running = appForTests();

const open = (options) => openPriceBook(running.browser, running.app.url, options);

const G = '\u066c';
const PRODUCTS = [
  { id: 1, sku: 'DR-1', name: 'دریل', category: 'ابزار', price: 2500000, sitePrice: 2400000, status: 'موجود', updatedAt: '2024-02-01T00:00:00.000Z' },
  { id: 2, sku: 'LP-2', name: 'لامپ', category: 'روشنایی', price: 90000, status: 'ناموجود', url: 'shop.ir/lamp', updatedAt: '2024-03-01T00:00:00.000Z' },
  { id: 3, sku: 'AC-3', name: 'آچار', category: 'ابزار', price: 90000, status: 'موجود', url: '//cdn.shop.ir/a.jpg' },
  { id: 4, sku: 'BT-4', name: 'باتری', price: 15000, status: 'موجود', updatedAt: '2024-01-01T00:00:00.000Z' },
  { id: 5, sku: 'CB-5', name: 'کابل', category: 'روشنایی', price: 300000, url: 'HTTP://old.shop.ir' },
];

describe('start-up', () => {
  it('draws the stored products under category rows with their totals, and counts them', async () => {
    const s = await open({ products: PRODUCTS });
    assert.deepEqual(await listText(s.page), [
      '# بدون دستهبندی (۱ کالا)',
      `۱|BT-4|باتری|۱۵${G}۰۰۰|۰|موجود`,
      '# ابزار (۲ کالا)',
      `۲|AC-3|آچار|۹۰${G}۰۰۰|۰|موجود`,
      `۳|DR-1|دریل|۲${G}۵۰۰${G}۰۰۰|۲${G}۴۰۰${G}۰۰۰|موجود`,
      '# روشنایی (۲ کالا)',
      `۴|CB-5|کابل|۳۰۰${G}۰۰۰|۰|ناموجود`,
      `۵|LP-2|لامپ|۹۰${G}۰۰۰|۰|ناموجود`,
    ]);
    assert.deepEqual(await counters(s.page), ['۵', '۳', '۳', '۲']);
    assert.equal(await s.page.textContent('#mainPriceHeader'), 'قیمت (ریال)');
    await s.close();
  });

  it('shows the empty row on an empty store, writes no product and normalises the saved categories', async () => {
    const s = await open({ categories: [' لوازم ', 'لوازم', '', 7] });
    assert.deepEqual(await listText(s.page), ['هنوز کالایی ندارید؛ با «+ محصول جدید» کالا بیفزایید یا با «ورود از Excel» فهرست خود را بیاورید.']);
    assert.deepEqual(await counters(s.page), ['۰', '۰', '۰', '۰']);
    assert.notEqual(await s.page.textContent('#updated'), '-');
    assert.deepEqual(await s.page.evaluate(() => readAll()), []);
    assert.equal(await s.page.evaluate((key) => localStorage.getItem(key), CATEGORIES_KEY), '["لوازم","7"]');
    await s.close();
  });

  it('drops filler records from the store and adds the categories in use to the saved list', async () => {
    const s = await open({
      categories: ['ژ'],
      products: [
        { id: 3, name: 'ب', category: 'لوازم' },
        { id: 1, _placeholder: true },
        { id: 2, name: 'الف', category: ' ابزار ' },
        { id: 4, _placeholder: true, name: 'filler' },
      ],
    });
    assert.deepEqual((await s.page.evaluate(() => readAll())).map((r) => r.id), [2, 3]);
    assert.equal(await s.page.evaluate((key) => localStorage.getItem(key), CATEGORIES_KEY), '["ژ","ابزار","لوازم"]');
    const options = await s.page.$$eval('#cat option', (os) => os.map((o) => o.value));
    assert.deepEqual(options, ['', 'ابزار', 'ژ', 'لوازم']);
    await s.close();
  });
});

describe('sorting, filtering and searching', () => {
  const ids = (page) => page.$$eval('#tbody tr:not(.category-row) td:nth-child(3)', (tds) => tds.map((td) => td.textContent));
  const headings = (page) => page.$$eval('#tbody tr.category-row', (rows) => rows.map((tr) => tr.textContent));

  it('orders the list by each sort choice, ties in stored order and undated last', async () => {
    const s = await open({ products: PRODUCTS });
    const cases = [
      ['category', ['BT-4', 'AC-3', 'DR-1', 'CB-5', 'LP-2']],
      ['name', ['AC-3', 'BT-4', 'DR-1', 'CB-5', 'LP-2']],
      ['priceAsc', ['BT-4', 'LP-2', 'AC-3', 'CB-5', 'DR-1']],
      ['priceDesc', ['DR-1', 'CB-5', 'LP-2', 'AC-3', 'BT-4']],
      ['updated', ['LP-2', 'DR-1', 'BT-4', 'AC-3', 'CB-5']],
    ];
    for (const [mode, want] of cases) {
      await s.page.selectOption('#sortBy', mode);
      assert.deepEqual(await ids(s.page), want, mode);
    }
    // In the name order "ابزار" heads two runs, each with the category's whole total.
    await s.page.selectOption('#sortBy', 'name');
    assert.deepEqual(await headings(s.page), ['ابزار (۲ کالا)', 'بدون دستهبندی (۱ کالا)', 'ابزار (۲ کالا)', 'روشنایی (۲ کالا)']);
    await s.close();
  });

  it('filters by category, status and search text together, keeping the sort, and counts what it shows', async () => {
    const s = await open({ products: PRODUCTS });
    const { page } = s;
    await page.selectOption('#sortBy', 'priceDesc');
    await page.selectOption('#cat', 'روشنایی');
    assert.deepEqual(await ids(page), ['CB-5', 'LP-2']);
    assert.deepEqual(await counters(page), ['۲', '۱', '۰', '۲']);

    await page.selectOption('#cat', '');
    await page.selectOption('#st', 'موجود');
    assert.deepEqual(await ids(page), ['DR-1', 'AC-3', 'BT-4']);
    assert.deepEqual(await counters(page), ['۳', '۲', '۳', '۰']);

    await page.click('#q');
    await page.keyboard.type('dr');
    assert.deepEqual(await ids(page), ['DR-1']);
    await page.fill('#q', '   ');
    assert.deepEqual(await ids(page), ['DR-1', 'AC-3', 'BT-4']);
    await page.fill('#q', 'یافت نمی شود');
    assert.deepEqual(await listText(page), ['کالایی یافت نشد.']);
    assert.deepEqual(await counters(page), ['۰', '۰', '۰', '۰']);
    await s.close();
  });

  it('keeps the chosen category filter while it is still a category', async () => {
    const s = await open({ products: PRODUCTS });
    await s.page.selectOption('#cat', 'ابزار');
    await s.page.click('#tbody button.danger');
    await s.page.waitForFunction(() => document.getElementById('count').textContent === '۱');
    assert.equal(await s.page.inputValue('#cat'), 'ابزار');
    await s.close();
  });

  it('falls back to all categories when the chosen one is gone with its last product', async () => {
    const s = await open({ products: [{ id: 1, name: 'a', category: 'تنها' }, { id: 2, name: 'b', category: 'دیگر' }] });
    // As after an import: the category is known only from its product, not from the saved list.
    await s.page.evaluate((key) => localStorage.setItem(key, '["دیگر"]'), CATEGORIES_KEY);
    await s.page.selectOption('#cat', 'تنها');
    await s.page.click('#tbody button.danger');
    await s.page.waitForFunction(() => document.getElementById('cat').value === '');
    assert.deepEqual(await listText(s.page), ['# دیگر (۱ کالا)', '۱||b|۰|۰|ناموجود']);
    await s.close();
  });
});

describe('rows', () => {
  it('links the picture and the name over https, and leaves a product without address unlinked', async () => {
    const s = await open({ products: PRODUCTS });
    const links = await s.page.$$eval('#tbody tr:not(.category-row)', (rows) => rows.map((tr) => {
      const [picture, name] = [tr.cells[1].querySelector('a'), tr.cells[3].querySelector('a')];
      return [tr.cells[2].textContent, picture?.href ?? '', name?.href ?? '', name?.className ?? '', name?.target ?? ''];
    }));
    assert.deepEqual(links, [
      ['BT-4', '', '', '', ''],
      ['AC-3', 'https://cdn.shop.ir/a.jpg', 'https://cdn.shop.ir/a.jpg', 'product-link', '_blank'],
      ['DR-1', '', '', '', ''],
      ['CB-5', 'http://old.shop.ir/', 'http://old.shop.ir/', 'product-link', '_blank'],
      ['LP-2', 'https://shop.ir/lamp', 'https://shop.ir/lamp', 'product-link', '_blank'],
    ]);
    await s.close();
  });

  it('shows names with markup characters as text', async () => {
    const s = await open({ products: [{ id: 1, name: `<img src=x onerror="window.hit=1">'`, category: '<b>x</b>', description: '</textarea><b>' }] });
    assert.equal(await s.page.textContent('#tbody td.name'), `<img src=x onerror="window.hit=1">'`);
    assert.equal(await s.page.textContent('#tbody tr.category-row'), '<b>x</b> (۱ کالا)');
    assert.equal(await s.page.inputValue('#tbody textarea'), '</textarea><b>');
    assert.equal(await s.page.evaluate(() => window.hit), undefined);
    await s.close();
  });

  it('shows amounts in tomans when the shop chose tomans, with the unit in the price header', async () => {
    const s = await open({
      settings: { currency: 'toman', color: '#7c3aed' },
      products: [{ id: 1, name: 'x', category: 'c', price: 12345, sitePrice: 900, status: 'موجود' }],
    });
    assert.deepEqual(await listText(s.page), ['# c (۱ کالا)', `۱||x|۱${G}۲۳۴\u066b۵|۹۰|موجود`]);
    assert.equal(await s.page.textContent('#mainPriceHeader'), 'قیمت (تومان)');
    assert.equal(await s.page.$eval('header.top', (h) => getComputedStyle(h).backgroundImage),
      'linear-gradient(135deg, rgb(12, 74, 110), rgb(124, 58, 237))');
    await s.close();
  });

  it('marks a price changed by the last import and draws the status in its colour', async () => {
    const s = await open({ products: [
      { id: 1, name: 'a', category: 'c', price: 1, status: 'موجود', priceChangedInBatch: true },
      { id: 2, name: 'b', category: 'c', price: 1 },
    ] });
    const marks = await s.page.$$eval('#tbody tr:not(.category-row)', (rows) => rows.map((tr) => [
      tr.querySelector('.price-change-tag')?.textContent ?? '', tr.querySelector('select').className,
    ]));
    assert.deepEqual(marks, [['تغییر قیمت', 'inline-status ok'], ['', 'inline-status no']]);
    await s.close();
  });

  it('drops typing that was not saved, and the focus, when the list is refreshed', async () => {
    const s = await open({ products: PRODUCTS });
    const { page } = s;
    const price = '#tbody tr:not(.category-row) .inline-price';
    await page.fill(price, '777');
    await page.focus(price);
    await page.fill('#q', 'ب');
    await page.fill('#q', '');
    assert.equal(await page.inputValue(price), `۱۵${G}۰۰۰`);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'q');
    await s.close();
  });
});

describe('the look', () => {
  const SCREENSHOT = new URL('../../../build/pricebook.png', import.meta.url).pathname;
  const NAMES = ['دریل شارژی', 'پیچ‌گوشتی برقی', 'آچار فرانسه', 'لامپ LED', 'کابل برق', 'چسب حرارتی'];
  const CATEGORIES = ['ابزار برقی', 'ابزار دستی', 'روشنایی', 'سیم و کابل', 'لوازم جانبی'];

  // Thirty products, each with its own picture drawn by the page as a JPEG, as the editor stores them.
  const products = (pictures) => pictures.map((imageData, i) => ({
    id: i + 1,
    sku: `SV-${1000 + i * 7}`,
    name: `${NAMES[i % NAMES.length]} مدل ${100 + i}`,
    description: i % 4 ? 'گارانتی ۱۸ ماهه، رنگ مشکی' : '',
    category: CATEGORIES[i % CATEGORIES.length],
    price: 150000 * (i + 3),
    sitePrice: i % 3 ? 145000 * (i + 3) : 0,
    status: i % 5 ? 'موجود' : 'ناموجود',
    url: i % 2 ? `shop.example/p/${i}` : '',
    priceChangedInBatch: i % 7 === 0,
    imageData,
  }));

  it('draws a list of thirty products with pictures', async () => {
    const s = await open({ viewport: { width: 1366, height: 2900 } });
    const pictures = await s.page.evaluate(() => Array.from({ length: 30 }, (_, i) => {
      const canvas = document.createElement('canvas');
      canvas.width = 300;
      canvas.height = 220;
      const g = canvas.getContext('2d');
      g.fillStyle = '#f4f7f8';
      g.fillRect(0, 0, 300, 220);
      g.fillStyle = `hsl(${(i * 47) % 360} 65% 45%)`;
      g.beginPath();
      g.roundRect(60, 40 + (i % 3) * 10, 180, 120, 24);
      g.fill();
      g.fillStyle = '#fff';
      g.beginPath();
      g.arc(150, 100 + (i % 3) * 10, 30, 0, Math.PI * 2);
      g.fill();
      return canvas.toDataURL('image/jpeg', 0.82);
    }));
    await s.page.evaluate((records) => saveAll(records), products(pictures));
    await s.page.reload();
    await s.page.waitForFunction(() => [...document.querySelectorAll('#tbody img.thumb')].every((img) => img.complete));
    assert.equal(await s.page.$$eval('#tbody img.thumb', (imgs) => imgs.length), 30);
    assert.deepEqual(await counters(s.page), ['۳۰', '۵', '۲۴', '۶']);
    await s.page.screenshot({ path: SCREENSHOT });
    await s.close();
  });
});
