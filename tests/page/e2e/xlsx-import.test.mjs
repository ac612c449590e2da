// "ورود از Excel" in Chromium against the real executable: workbooks chosen through the real
// file input, the products in the store, the summary and the change report.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, nextDialogs, openPage, startApp } from './harness.mjs';
import { drawn, listText, refuseStoreWrites, storedRecords } from './pricebook-helpers.mjs';
import { sampleProducts, samplePictures } from './sample-products.mjs';
import {
  libreOfficeWorkbooks, LIBREOFFICE_EXPECTED, exceljsWorkbook, EXCELJS_EXPECTED, HANDMADE, HANDMADE_PRODUCTS, BROKEN,
  zipParts, EXPORTED_PRODUCTS, exportedWorkbook, afterRoundTrip, XLSX_TYPE, SHARED_NAME_ROWS, sharedNameWorkbook,
  supplierWorkbook,
} from '../fixtures/workbooks.mjs';
import { xlsxParts } from '../../../page/exchange/xlsx-export.js';
import { zipBytes } from '../../../page/exchange/zip.js';
import { fmt } from '../../../page/shared/format.js';

const FAILED = 'خطا در ورود فایل Excel: ';
const ISO_UTC = /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/;
const CATEGORIES_KEY = 'sarvel_price_manager_categories_v151';

const summary = (added, updated, skipped, unused = '') =>
  `ورود اطلاعات انجام شد.\nکالای جدید: ${fmt(added)}\nبه‌روزرسانی: ${fmt(updated)}\nردیف ردشده: ${fmt(skipped)}${unused}`;
// The exported workbook's row numbers feed no field.
const ROW_NUMBER_UNUSED = '\nستون‌هایی که خوانده نشد (۱): «ردیف»';
const report = (added, prices, statuses) => `گزارش تغییرات Excel\nکالای جدید: ${fmt(added)}\nتغییر قیمت: ${fmt(prices)}\nتغییر وضعیت: ${fmt(statuses)}`;

let app;
let browser;
let libre;
before(async () => {
  [app, browser, libre] = await Promise.all([startApp(), launchBrowser(), libreOfficeWorkbooks()]);
});
after(async () => {
  await browser?.close();
  await app?.stop();
});

/** A fresh page whose store holds `products` (the page is reloaded so that it starts with them). */
async function pageWith(products = []) {
  const s = await openPage(browser, app.url);
  if (products.length) {
    await s.page.evaluate((list) => saveAll(list), products);
    await s.page.reload();
  }
  return s;
}

/**
 * Chooses the workbook in the file input and resolves with the messages of the next `count`
 * alerts, once the last of them is shown.
 */
async function importFile(s, bytes, count, name = 'price-list.xlsx') {
  const shown = nextDialogs(s, count);
  await s.page.setInputFiles('#excelInput', { name, mimeType: XLSX_TYPE, buffer: Buffer.from(bytes) });
  const messages = await shown;
  assert.equal(await s.page.$eval('#excelInput', (input) => `${input.files.length}:${input.value}`), '0:', 'the file input is emptied');
  return messages;
}

/** The stored products, each change time checked for its form and then left out. */
async function stored(page) {
  const products = await page.evaluate(() => readAll());
  return products.map(({ updatedAt, ...p }) => {
    if (updatedAt !== undefined) assert.match(updatedAt, ISO_UTC);
    return p;
  });
}

const workbooks = () => [
  ['LibreOffice: a title block, headers in row 5 with joiners, Persian digits in SKUs', libre.titled, LIBREOFFICE_EXPECTED.titled],
  ['LibreOffice: the older layout without headers', libre.legacy, LIBREOFFICE_EXPECTED.legacy],
  ['exceljs: a merged title, headers in row 5, a rich-text name, a boolean status', null, EXCELJS_EXPECTED],
  ...Object.entries(HANDMADE).map(([name, parts]) => [`by hand: ${name}`, parts, { products: HANDMADE_PRODUCTS, summary: { added: 2, updated: 0, skipped: 0 } }]),
];

describe('importing workbooks of other writers', () => {
  it('adds their products, and a second import of the same file reports no change', async () => {
    for (const [name, source, { products, summary: counts }] of workbooks()) {
      const bytes = source instanceof Uint8Array ? source : source ? await zipParts(source()) : await exceljsWorkbook();
      const s = await pageWith();
      const { added, updated, skipped } = counts;
      assert.deepEqual(await importFile(s, bytes, 2), [summary(added, updated, skipped), report(products.length, 0, 0)], name);
      assert.deepEqual(await stored(s.page), products, name);
      assert.notEqual(await s.page.textContent('#updated'), '-', `${name}: the last-change stamp is set`);
      for (const p of products) assert.ok((await s.page.textContent('#tbody')).includes(p.name), `${name}: the list shows ${p.name}`);

      assert.deepEqual(await importFile(s, bytes, 2), [summary(0, added + updated, skipped), report(0, 0, 0)], `${name}, again`);
      assert.deepEqual(await stored(s.page), products.map((p) => ({ ...p, priceChangedInBatch: false })), `${name}, again`);
      await s.close();
    }
  });

  it('offers the imported categories while leaving the saved category list as it was', async () => {
    const s = await pageWith();
    await s.page.evaluate((key) => localStorage.setItem(key, JSON.stringify(['کیف'])), CATEGORIES_KEY);
    await importFile(s, libre.titled, 2);
    assert.deepEqual(JSON.parse(await s.page.evaluate((key) => localStorage.getItem(key), CATEGORIES_KEY)), ['کیف']);
    const offered = await s.page.$$eval('#cat option', (options) => options.map((o) => o.value));
    for (const name of ['کیف', 'موبایل', 'لوازم جانبی']) assert.ok(offered.includes(name), name);
    await s.close();
  });
});

describe('importing the workbook that the page exports', () => {
  it('changes nothing, also after LibreOffice saved it again, then marks a changed price and status', async () => {
    const s = await pageWith(EXPORTED_PRODUCTS);
    const n = EXPORTED_PRODUCTS.length;
    assert.deepEqual(await importFile(s, exportedWorkbook(), 2, 'Sarvel-Price-List.xlsx'), [summary(0, n, 0, ROW_NUMBER_UNUSED), report(0, 0, 0)]);
    const roundTrip = afterRoundTrip(EXPORTED_PRODUCTS).map(({ updatedAt, ...p }) => p);
    assert.deepEqual(await stored(s.page), roundTrip);

    assert.deepEqual(await importFile(s, libre.resavedExport, 2), [summary(0, n, 0, ROW_NUMBER_UNUSED), report(0, 0, 0)], 'saved again by LibreOffice');
    assert.deepEqual(await stored(s.page), roundTrip, 'saved again by LibreOffice');

    const changed = EXPORTED_PRODUCTS.map((p) => (p.id === 3 ? { ...p, price: 150, status: 'ناموجود' } : p));
    assert.deepEqual(await importFile(s, zipBytes(xlsxParts(changed)), 2), [summary(0, n, 0, ROW_NUMBER_UNUSED), report(0, 1, 1)]);
    const three = (await stored(s.page)).find((p) => p.id === 3);
    assert.deepEqual(three, { ...roundTrip.find((p) => p.id === 3), price: 150, previousPrice: 100, priceChangedInBatch: true, status: 'ناموجود', stock: 0 });
    await s.close();
  });
});

describe('a supplier\'s list whose models share a name', () => {
  for (const count of [2, 5000]) {
    it(`makes a product of each of its ${count} rows, as each row has a SKU of its own`, async () => {
      const s = await pageWith();
      assert.deepEqual(await importFile(s, await sharedNameWorkbook(count), 2), [summary(count, 0, 0), report(count, 0, 0)]);
      const products = await stored(s.page);
      assert.equal(products.length, count);
      const pair = products.filter((p) => p.name === SHARED_NAME_ROWS[0][0]).map((p) => [p.name, p.sku, p.price]);
      assert.deepEqual(pair, SHARED_NAME_ROWS);
      await s.close();
    });
  }
});

describe('a supplier\'s list imported into products with pictures', () => {
  it('stores only the products it made or changed, and the store then holds the page\'s list, pictures included', async () => {
    const s = await pageWith();
    const pictures = await samplePictures(s.page, 2, 60);
    // Product 3 carries the price mark of an earlier import, which this one clears.
    const listed = sampleProducts(8, { pictures, withPictures: 4 }).map((p) => ({ ...p, priceChangedInBatch: p.id === 3 }));
    await s.page.evaluate((list) => saveAll(list), listed);
    await s.page.reload();
    await drawn(s.page);
    await s.page.evaluate(() => {
      window.putIds = [];
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function notedPut(record, ...rest) {
        if (this.name === 'products') window.putIds.push(record.id);
        return put.call(this, record, ...rest);
      };
    });
    const added = { name: 'هدفون تازه', sku: 'P100', category: listed[0].category, price: 990000, status: 'موجود' };
    const today = [
      ...listed.map((p) => ({ ...p, price: p.id === 2 ? p.price + 1000 : p.price, status: p.id === 4 ? 'ناموجود' : p.status })),
      added,
    ];
    assert.deepEqual(await importFile(s, await supplierWorkbook(today), 2), [summary(1, 8, 0), report(1, 1, 1)]);
    assert.deepEqual(await s.page.evaluate(() => window.putIds), [2, 3, 4, 9], 'the products it made or changed, each once');

    const records = await s.page.evaluate(() => readAll());
    const now = records.at(-1).updatedAt;
    assert.match(now, ISO_UTC);
    const changed = {
      2: { price: listed[1].price + 1000, previousPrice: listed[1].price, priceChangedInBatch: true, updatedAt: now },
      3: { priceChangedInBatch: false },
      4: { status: 'ناموجود', stock: 0, updatedAt: now },
    };
    assert.deepEqual(records, [
      ...listed.map((p) => ({ ...p, ...changed[p.id] })),
      { id: 9, imageName: '', imageData: '', ...added, stock: 1, isNew: true, updatedAt: now },
    ]);
    const shown = await listText(s.page);
    await s.page.reload();
    await drawn(s.page);
    assert.deepEqual(await listText(s.page), shown, 'the list drawn from the store is the list that the import showed');
    await s.close();
  });
});

describe('a CSV file with columns the page has no field for', () => {
  it('takes the columns it knows, and the summary names the others', async () => {
    const s = await pageWith([{ id: 1, name: 'هدفون', sku: 'HP-1', price: 100, wholesalePrice: 80, status: 'موجود', stock: 1 }]);
    const csv = '\uFEFFردیف,نام کالا,کد کالا,قیمت همکاری,گارانتی,وزن\n1,هدفون,HP-1,,۱۸ ماه,200\n2,کابل,CB-2,"1,500",,\n';
    const [said] = await importFile(s, Buffer.from(csv), 2, 'supplier.csv');
    assert.equal(said, summary(1, 1, 0, '\nستون‌هایی که خوانده نشد (۳): «ردیف»، «گارانتی»، «وزن»'));
    assert.deepEqual((await stored(s.page)).map((p) => [p.name, p.sku, p.price, p.wholesalePrice]), [
      ['هدفون', 'HP-1', 100, 80],
      ['کابل', 'CB-2', 1500, 1500],
    ]);
    await s.close();
  });
});

describe('workbooks that the import refuses', () => {
  const marked = { id: 1, name: 'قدیمی', sku: 'Q', price: 10, priceChangedInBatch: true, previousPrice: 8 };

  it('reports each with its message, changes no product, and still clears the price marks', async () => {
    const badCsv = {
      bytes: () => Buffer.from('\uFEFFنام کالا,قیمت فروش\r\n"هدفون,100\r\n'),
      message: 'در فایل CSV، نقل‌قولی که در سطر ۲ باز شده بسته نشده است.',
      file: 'price-list.csv',
    };
    for (const [name, { bytes, message, file }] of [...Object.entries(BROKEN), ['a CSV with a quote left open', badCsv]]) {
      const s = await pageWith([marked]);
      const [failure, ...rest] = await importFile(s, await bytes(), 2, file);
      assert.ok(failure.startsWith(FAILED), name);
      if (message instanceof RegExp) assert.match(failure.slice(FAILED.length), message, name);
      else assert.equal(failure.slice(FAILED.length), message, name);
      assert.deepEqual(rest, [report(0, 0, 0)], name);
      assert.deepEqual(await stored(s.page), [{ ...marked, priceChangedInBatch: false }], name);
      await s.close();
    }
  });

  it('says so when the store refuses the write, and keeps the products that the store holds', async () => {
    const s = await pageWith([marked]);
    const bytes = await zipParts(HANDMADE['inline strings, one of them in runs']());
    await refuseStoreWrites(s.page);
    const [refused, ...more] = await importFile(s, bytes, 1);
    const said = `${FAILED}مرورگر ذخیره اطلاعات را نپذیرفت و فهرست کالاها تغییری نکرد. `;
    assert.ok(refused.startsWith(said) && refused.length > said.length, refused);
    assert.deepEqual(more, []);
    assert.deepEqual(await storedRecords(s.page), [marked], 'the store keeps what it held');

    // Give the page a working store again with what it held; the next import starts from the
    // products the page had before the refused one, not from that import's rows.
    await s.page.evaluate(() => new Promise((resolve, reject) => {
      const gone = indexedDB.deleteDatabase('sarvel_price_manager_v150');
      gone.onsuccess = resolve;
      gone.onerror = () => reject(gone.error);
    }));
    await s.page.evaluate((p) => saveAll([p]), marked);
    assert.deepEqual(await importFile(s, bytes, 2), [summary(2, 0, 0), report(2, 0, 0)]);
    assert.deepEqual(await stored(s.page), [
      { ...marked, priceChangedInBatch: false },
      ...HANDMADE_PRODUCTS.map((p) => ({ ...p, id: p.id + 1 })),
    ]);
    await s.close();
  });
});
