// How long the bulk price change takes on 5,000 shown products, in Chromium against the real
// executable: the preview (every product's new price and the table of changes drawn, to the next
// painted frame) and the apply: until its store transaction is complete (the plan, the undo record
// and the write), and until the list is redrawn and the closing message shown. The change is 12.5 % more, rounded up to 1,000 tomans, on the selling and site prices.
// Prints one line. Usage: SARVEL_EXE=build/sarvel-price-manager node bench/bulk-price.mjs
import { launchBrowser, openPage, startApp } from '../tests/page/e2e/harness.mjs';

const COUNT = 5000;
const ROUNDS = 3;

function products() {
  return Array.from({ length: COUNT }, (_, n) => ({
    id: n + 1,
    sku: `SKU-${n + 1}`,
    name: `کالای نمونه شماره ${n + 1}`,
    description: 'رنگ مشکی، گارانتی ۱۸ ماهه',
    category: `دسته ${n % 20}`,
    price: 1001 * ((n * 31) % 5000),
    sitePrice: 990 * ((n * 31) % 5000),
    status: n % 3 ? 'موجود' : 'ناموجود',
    stock: n % 3 ? 1 : 0,
  }));
}

// In the page: the preview's and the apply's milliseconds of one round.
function oneRound() {
  const painted = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
  const $ = (id) => document.getElementById(id);
  return (async () => {
    $('bulkPriceOpen').click();
    $('bulkFields').querySelector('input[value="sitePrice"]').checked = true;
    $('bulkStep').value = '1000';
    $('bulkDirection').value = 'up';
    const start = performance.now();
    $('bulkValue').value = '12.5';
    $('bulkValue').dispatchEvent(new Event('input', { bubbles: true }));
    await painted();
    const preview = performance.now() - start;
    // The end of the write, seen from outside the page's code: the completion of its transaction.
    let written;
    const open = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function transaction(...args) {
      const tx = open.apply(this, args);
      if (tx.mode === 'readwrite') tx.addEventListener('complete', () => { written = performance.now(); });
      return tx;
    };
    const applied = performance.now();
    await new Promise((resolve) => {
      window.alert = resolve;
      $('bulkApply').click();
    });
    await painted();
    IDBDatabase.prototype.transaction = open;
    return { preview, write: written - applied, apply: performance.now() - applied, rows: $('bulkPreview').rows.length - 1 };
  })();
}

const app = await startApp();
const browser = await launchBrowser();
try {
  const session = await openPage(browser, app.url);
  const { page } = session;
  await page.evaluate((settings) => localStorage.setItem('sarvel_price_manager_settings_v1', settings),
    JSON.stringify({ currency: 'toman' }));
  const times = [];
  for (let round = 0; round < ROUNDS; round++) {
    await page.evaluate((list) => saveAll(list), products());
    await page.reload();
    await page.waitForFunction((n) => document.querySelectorAll('#tbody tr:not(.category-row)').length === n, COUNT);
    times.push(await page.evaluate(oneRound));
  }
  const median = (key) => times.map((t) => t[key]).sort((a, b) => a - b)[Math.floor(ROUNDS / 2)].toFixed(0);
  console.log(`bulk-price: ${COUNT} products, ${times[0].rows} changed rows: preview ${median('preview')} ms, `
    + `apply to the store write's end ${median('write')} ms, to the list redrawn ${median('apply')} ms (median of ${ROUNDS})`);
  await session.close();
} finally {
  await browser.close();
  await app.stop();
}
