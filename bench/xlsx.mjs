// Workbook reading and writing in Chromium, side by side with SheetJS in the same page:
// reading a 5,000-row workbook from its bytes to the cell grid, and writing 5,000 products to
// workbook bytes; then the page's whole import of that workbook, from the file chosen to the
// summary, against SheetJS's read. Prints one line: the median times and our time as a share of
// SheetJS's.
// Usage: SARVEL_EXE=build/sarvel-price-manager node bench/xlsx.mjs
import { build } from 'esbuild';
import { fileURLToPath } from 'node:url';
import ExcelJS from 'exceljs';
import { launchBrowser, openPage, startApp } from '../tests/page/e2e/harness.mjs';

const ROWS = 5000;
const WARM_UP = 3;
const ROUNDS = 15;
const IMPORTS = 3;
const root = fileURLToPath(new URL('..', import.meta.url));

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

/** The whole import through the page's file input, from choosing the file to the summary alert. */
async function importMs(s, file) {
  const times = [];
  for (let r = 0; r < IMPORTS; r++) {
    await s.page.evaluate(() => saveAll([]));
    await s.page.reload();
    await s.page.waitForSelector('#tbody tr');
    // The summary ends the timing; the change report after it is awaited too, so that no dialog
    // comes after the page is gone.
    const shown = [];
    const bothShown = new Promise((resolve) => {
      const note = () => {
        shown.push(performance.now());
        if (shown.length < 2) return;
        s.page.off('dialog', note);
        resolve();
      };
      s.page.on('dialog', note);
    });
    const start = performance.now();
    await s.page.setInputFiles('#excelInput', { name: 'list.xlsx', mimeType: 'application/octet-stream', buffer: file });
    await bothShown;
    times.push(shown[0] - start);
  }
  return times.sort((a, b) => a - b)[Math.floor(IMPORTS / 2)];
}

const [app, browser, base64, bundle] = await Promise.all([startApp(), launchBrowser(), workbookToRead(), ourBundle()]);
try {
  const s = await openPage(browser, app.url);
  await s.page.addScriptTag({ path: fileURLToPath(new URL('../node_modules/xlsx/dist/xlsx.full.min.js', import.meta.url)) });
  await s.page.addScriptTag({ content: bundle });
  const t = await s.page.evaluate(measure, { base64, list: products, warmUp: WARM_UP, rounds: ROUNDS });
  const imported = await importMs(s, Buffer.from(base64, 'base64'));
  const line = (what, { ours, sheetjs }) => `${what} ours ${ours.toFixed(1)} ms, SheetJS ${sheetjs.toFixed(1)} ms (ratio ${(ours / sheetjs).toFixed(2)})`;
  console.log(`xlsx, ${ROWS} rows in Chromium: ${line('read', t.read)}; ${line('write', t.write)}; `
    + `"ورود از Excel" into an empty list, file chosen to the summary ${imported.toFixed(0)} ms `
    + `(ratio to SheetJS read ${(imported / t.read.sheetjs).toFixed(2)})`);
  await s.close();
} finally {
  await browser.close();
  await app.stop();
}
