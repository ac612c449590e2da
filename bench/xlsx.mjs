// Workbook reading and writing in Chromium, side by side with SheetJS in the same page:
// reading a 5,000-row workbook from its bytes to the cell grid, and writing 5,000 products to
// workbook bytes; then the page's whole import of that workbook, from the file chosen to the
// summary, against SheetJS's read, both warm in the page and like for like: SheetJS reading the
// same file through a file input of its own in a freshly loaded page, to an alert. Last the
// daily case: a supplier's file that changes some prices, imported into 5,000 stored products,
// 1,000 of them with pictures. Prints one line: the median times and our time as a share of
// SheetJS's.
// Usage: SARVEL_EXE=build/sarvel-price-manager node bench/xlsx.mjs
import { build } from 'esbuild';
import { fileURLToPath } from 'node:url';
import ExcelJS from 'exceljs';
import { launchBrowser, openPage, startApp } from '../tests/page/e2e/harness.mjs';
import { sampleProducts, samplePictures } from '../tests/page/e2e/sample-products.mjs';
import { supplierWorkbook } from '../tests/page/fixtures/workbooks.mjs';
import { NO_CATEGORY_HEADING } from '../page/shared/categories.js';

const ROWS = 5000;
const WARM_UP = 3;
const ROUNDS = 15;
const IMPORTS = 5;
const PICTURED = 1000;
// The daily file raises one price in this many.
const CHANGE_EVERY = 10;
const root = fileURLToPath(new URL('..', import.meta.url));
const SHEETJS = fileURLToPath(new URL('../node_modules/xlsx/dist/xlsx.full.min.js', import.meta.url));

const categories = ['موبایل', 'لوازم جانبی', 'ذخیره‌سازی', 'صوتی', 'لپ تاپ'];
const products = Array.from({ length: ROWS }, (_, i) => ({
  id: i + 1,
  sku: `SKU-${i + 1}`,
  name: `کالای شماره ${i + 1} مدل X${i % 97}`,
  description: i % 3 ? 'گارانتی ۱۸ ماهه، رنگ مشکی' : '',
  category: categories[i % categories.length],
  price: 100000 + i * 1000,
  status: i % 7 ? 'موجود' : 'ناموجود',
  url: i % 2 ? `https://shop.example/p/${i + 1}` : '',
}));

/** The workbook to read, as a spreadsheet program writes it: shared strings, compressed. */
async function workbookToRead() {
  const book = new ExcelJS.Workbook();
  const sheet = book.addWorksheet('لیست قیمت');
  sheet.addRow(['نام کالا', 'کد کالا', 'توضیحات', 'دستهبندی', 'قیمت', 'وضعیت', 'لینک محصول']);
  for (const p of products) sheet.addRow([p.name, p.sku, p.description, p.category, p.price, p.status, p.url]);
  return Buffer.from(await book.xlsx.writeBuffer()).toString('base64');
}

/** Our reader and writer, bundled from the page's own modules, put on `window.ours`. */
async function ourBundle() {
  const out = await build({
    stdin: {
      contents: `
        import { readSheet } from './page/exchange/xlsx-read.js';
        import { parseXml } from './page/exchange/xml-parse.js';
        import { xlsxParts } from './page/exchange/xlsx-export.js';
        import { zipBytes } from './page/exchange/zip.js';
        window.ours = { read: (bytes) => readSheet(bytes, parseXml), write: (list) => zipBytes(xlsxParts(list)) };`,
      resolveDir: root,
    },
    bundle: true, format: 'iife', target: 'chrome100', minify: true, write: false,
  });
  return out.outputFiles[0].text;
}

// Runs in the page: alternates the two, so that both see the same warm-up and the same state.
async function measure({ base64, list, warmUp, rounds }) {
  const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  const sheetjs = {
    async read(b) {
      const book = XLSX.read(b, { type: 'array' });
      return XLSX.utils.sheet_to_json(book.Sheets[book.SheetNames[0]], { header: 1, raw: true });
    },
    write(l) {
      const header = ['ردیف', 'لینک محصول', 'کد یا مدل', 'نام کالا', 'توضیحات', 'دستهبندی', 'قیمت', 'وضعیت'];
      const rows = l.map((p, i) => [i + 1, p.url ? 'مشاهده محصول' : '', p.sku, p.name, p.description, p.category, p.price, p.status]);
      const book = XLSX.utils.book_new();
      XLSX.utils.book_append_sheet(book, XLSX.utils.aoa_to_sheet([header, ...rows]), 'لیست قیمت');
      return XLSX.write(book, { type: 'array', bookType: 'xlsx' });
    },
  };
  const times = { read: { ours: [], sheetjs: [] }, write: { ours: [], sheetjs: [] } };
  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  for (let r = 0; r < warmUp + rounds; r++) {
    for (const [who, lib] of [['ours', window.ours], ['sheetjs', sheetjs]]) {
      let t = performance.now();
      const grid = await lib.read(bytes);
      const read = performance.now() - t;
      t = performance.now();
      lib.write(list);
      const write = performance.now() - t;
      const rowCount = who === 'ours' ? grid.rows.length : grid.length;
      if (rowCount !== list.length + 1) throw new Error(`${who} read ${rowCount} rows`);
      if (r >= warmUp) {
        times.read[who].push(read);
        times.write[who].push(write);
      }
    }
  }
  return Object.fromEntries(Object.entries(times).map(([k, v]) => [k, { ours: median(v.ours), sheetjs: median(v.sheetjs) }]));
}

/**
 * Milliseconds from choosing `file` in the input `selector` to the page's first alert; waits for
 * `alerts` alerts in all, so that none comes after the page is gone, and resolves with their
 * messages too.
 */
async function chosenToAlert(page, selector, file, alerts) {
  const shown = [];
  const allShown = new Promise((resolve) => {
    const note = (dialog) => {
      shown.push({ at: performance.now(), message: dialog.message() });
      if (shown.length < alerts) return;
      page.off('dialog', note);
      resolve();
    };
    page.on('dialog', note);
  });
  const start = performance.now();
  await page.setInputFiles(selector, { name: 'list.xlsx', mimeType: 'application/octet-stream', buffer: file });
  await allShown;
  return { ms: shown[0].at - start, messages: shown.map((d) => d.message) };
}

/** A freshly loaded page over a store holding `records`, its list drawn. */
async function freshPage(page, records) {
  await page.evaluate((list) => saveAll(list), records);
  await page.reload();
  await page.waitForSelector('#tbody tr');
}

/** SheetJS's read of the file chosen in a file input of its own, in a freshly loaded page. */
async function sheetjsColdMs(page, file) {
  await freshPage(page, []);
  await page.addScriptTag({ path: SHEETJS });
  await page.evaluate(() => {
    const input = document.createElement('input');
    input.type = 'file';
    input.id = 'sheetjsInput';
    input.addEventListener('change', async () => {
      const book = XLSX.read(await input.files[0].arrayBuffer(), { type: 'array' });
      const rows = XLSX.utils.sheet_to_json(book.Sheets[book.SheetNames[0]], { header: 1, raw: true });
      input.value = '';
      alert(rows.length);
    });
    document.body.append(input);
  });
  const { ms, messages } = await chosenToAlert(page, '#sheetjsInput', file, 1);
  if (messages[0] !== String(ROWS + 1)) throw new Error(`SheetJS read ${messages[0]} rows`);
  return ms;
}

/**
 * The page's whole import through its file input into a freshly loaded page over `records`, from
 * choosing the file to the summary alert; the change report after it must read `report`.
 */
async function importMs(page, records, file, report) {
  await freshPage(page, records);
  const { ms, messages } = await chosenToAlert(page, '#excelInput', file, 2);
  if (messages[1] !== report) throw new Error(`the import reported ${JSON.stringify(messages)}`);
  return ms;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const reportOf = (added, prices) => `گزارش تغییرات Excel\nکالای جدید: ${added}\nتغییر قیمت: ${prices}\nتغییر وضعیت: 0`;

/**
 * The daily case: 5,000 stored products, 1,000 of them pictured, as an earlier import of the
 * supplier's file left them (every product with a category and its price mark cleared), and
 * today's file from that supplier, one price in CHANGE_EVERY raised.
 */
async function dailyCase(page) {
  const pictures = await samplePictures(page, 40, 400);
  const stored = sampleProducts(ROWS, { pictures, withPictures: PICTURED })
    .map((p) => ({ ...p, category: p.category || NO_CATEGORY_HEADING, priceChangedInBatch: false }));
  const today = stored.map((p, i) => (i % CHANGE_EVERY ? p : { ...p, price: p.price + 50000 }));
  return { stored, file: Buffer.from(await supplierWorkbook(today)), changed: ROWS / CHANGE_EVERY };
}

const [app, browser, base64, bundle] = await Promise.all([startApp(), launchBrowser(), workbookToRead(), ourBundle()]);
try {
  const s = await openPage(browser, app.url);
  await s.page.addScriptTag({ path: SHEETJS });
  await s.page.addScriptTag({ content: bundle });
  const t = await s.page.evaluate(measure, { base64, list: products, warmUp: WARM_UP, rounds: ROUNDS });
  const file = Buffer.from(base64, 'base64');
  const daily = await dailyCase(s.page);
  const times = { sheetjs: [], imported: [], daily: [] };
  // Alternated, so that all three see the same machine.
  for (let r = 0; r < IMPORTS; r++) {
    times.sheetjs.push(await sheetjsColdMs(s.page, file));
    times.imported.push(await importMs(s.page, [], file, reportOf(ROWS, 0)));
    times.daily.push(await importMs(s.page, daily.stored, daily.file, reportOf(0, daily.changed)));
  }
  const [sheetjsCold, imported, reimported] = [times.sheetjs, times.imported, times.daily].map(median);
  const line = (what, { ours, sheetjs }) => `${what} ours ${ours.toFixed(1)} ms, SheetJS ${sheetjs.toFixed(1)} ms (ratio ${(ours / sheetjs).toFixed(2)})`;
  console.log(`xlsx, ${ROWS} rows in Chromium: ${line('read', t.read)}; ${line('write', t.write)}; `
    + `"ورود از Excel" into an empty list, file chosen to the summary ${imported.toFixed(0)} ms `
    + `(ratio to SheetJS read ${(imported / t.read.sheetjs).toFixed(2)}; `
    + `SheetJS read through a file input in a fresh page ${sheetjsCold.toFixed(0)} ms, ratio ${(imported / sheetjsCold).toFixed(2)}); `
    + `into ${ROWS} stored products (${PICTURED} with pictures), ${daily.changed} prices changed, file chosen to the summary ${reimported.toFixed(0)} ms`);
  await s.close();
} finally {
  await browser.close();
  await app.stop();
}
