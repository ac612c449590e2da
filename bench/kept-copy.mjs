// The price list kept on disk, at 5,000 products of which 1,000 have pictures: the time from
// restoring a backup to the whole list being on disk; for one price typed in the list the bytes
// sent to the program and the page's main-thread work from the key press until the program has
// written it (the median of five prices typed down the column); and the time from choosing a
// supplier's workbook of 5,000 rows, one price in ten changed, to the import being on disk. Prints one line. Needs SARVEL_EXE (scripts/bench sets it).
import { rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchBrowser, openPage, startApp } from '../tests/page/e2e/harness.mjs';
import { sampleProducts, samplePictures } from '../tests/page/e2e/sample-products.mjs';
import { supplierWorkbook } from '../tests/page/fixtures/workbooks.mjs';

const PRODUCTS = 5000;
const WITH_PICTURES = 1000;
const EDITS = 5;

const app = await startApp({ env: { SARVEL_TEST_NO_KEPT_LIST: '0' } });
const browser = await launchBrowser();
const kept = async () => (await app.fetch('/keep/summary')).json();
async function keptWhen(check) {
  for (;;) {
    const summary = await kept();
    if (check(summary)) return summary;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

try {
  const s = await openPage(browser, app.url);
  const { page } = s;
  await page.waitForSelector('#tbody tr');
  const pictures = await samplePictures(page, 20, 900);
  const products = sampleProducts(PRODUCTS, { pictures, withPictures: WITH_PICTURES });
  const file = join(tmpdir(), `sarvel-kept-bench-${process.pid}.json`);
  await writeFile(file, JSON.stringify({ settings: {}, categories: [], products, adText: '' }));

  // Every request to the program, in order; the events may come a little after the requests.
  const sent = [];
  page.on('request', (r) => { if (r.url().includes('/keep/') && r.method() === 'POST') sent.push(r.postData() ?? ''); });
  const restored = new Promise((resolve) => page.on('dialog', (d) => d.type() === 'alert' && resolve()));
  const started = performance.now();
  await page.setInputFiles('#backupInput', file);
  await restored;
  await rm(file);
  const whole = await keptWhen((k) => k.count === PRODUCTS);
  const toDisk = performance.now() - started;

  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const metrics = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  // Prices typed down the column, each kept before the next: the median edit, so that a garbage
  // collection that happens to fall in one edit's time does not stand for all of them.
  await page.click('#tbody input.inline-price');
  const works = [];
  let oneEditSent = [];
  for (let edit = 1; edit <= EDITS; edit++) {
    await page.keyboard.press('Control+a');
    await page.keyboard.type(String(123450 + edit));
    const before = await metrics();
    await page.keyboard.press('Enter');
    await keptWhen((k) => k.revision === whole.revision + edit);
    const after = await metrics();
    works.push({ all: after.TaskDuration - before.TaskDuration, script: after.ScriptDuration - before.ScriptDuration });
    if (edit === 1) oneEditSent = sent.slice(sent.findIndex((body) => body.includes('"whole":true')) + 1);
  }
  const work = works.sort((a, b) => a.all - b.all)[Math.floor(EDITS / 2)];

  const edited = await kept();
  const sheet = join(tmpdir(), `sarvel-kept-bench-${process.pid}.xlsx`);
  await writeFile(sheet, await supplierWorkbook(products.map((p, i) => ({ ...p, price: i % 10 ? p.price : p.price + 1000 }))));
  const reported = new Promise((resolve) => {
    let alerts = 0;
    page.on('dialog', (d) => { if (d.type() === 'alert' && ++alerts === 2) resolve(); });
  });
  const chosen = performance.now();
  await page.setInputFiles('#excelInput', sheet);
  await reported;
  await rm(sheet);
  await keptWhen((k) => k.revision > edited.revision);
  const importToDisk = performance.now() - chosen;

  console.log(`kept-copy: ${PRODUCTS} products (${WITH_PICTURES} with pictures): restored to on disk in `
    + `${(toDisk / 1000).toFixed(1)} s; one price typed: ${oneEditSent.reduce((a, b) => a + b.length, 0)} bytes sent, `
    + `${(work.all * 1000).toFixed(1)} ms of main-thread work until kept (median of ${EDITS}; `
    + `${(work.script * 1000).toFixed(1)} ms of it the page's scripts, the rest the browser's drawing and requests); a ${PRODUCTS}-row workbook imported to on disk in `
    + `${(importToDisk / 1000).toFixed(1)} s`);
  await s.close();
} finally {
  await browser.close();
  await app.stop();
}
