// How long a search keystroke takes until the list is redrawn and painted, in Chromium against
// the real executable: 5,000 products without pictures, and 1,000 products with pictures of
// about 30 KB each. The user types a query letter by letter, which narrows the list to about a
// tenth, then erases it letter by letter until every product is back. The yardstick, from the same
// run: setting the body's markup to a row for every product each keystroke shows. Prints one line.
// Usage: SARVEL_EXE=build/sarvel-price-manager node bench/list-search.mjs
import { launchBrowser, openPage, startApp } from '../tests/page/e2e/harness.mjs';

const QUERY = 'مدل 1';
const ROUNDS = 3;

// Products in the browser: 20 categories, names and descriptions like a real list.
function products(count, pictures) {
  const list = [];
  for (let i = 1; i <= count; i++) {
    list.push({
      id: i,
      sku: `SKU-${i}`,
      name: `کالای نمونه شماره ${i} مدل ${(i * 7919) % 1000}`,
      description: 'رنگ مشکی، گارانتی ۱۸ ماهه',
      category: `دسته ${i % 20}`,
      price: 1000 * ((i * 31) % 5000),
      sitePrice: 990 * ((i * 31) % 5000),
      status: i % 3 ? 'موجود' : 'ناموجود',
      stock: i % 3 ? 1 : 0,
      url: i % 2 ? `shop.example/p/${i}` : '',
      imageData: pictures ? pictures[i % pictures.length] : '',
      updatedAt: new Date(Date.UTC(2024, 0, 1) + i * 60000).toISOString(),
    });
  }
  return list;
}

// Distinct JPEG pictures of about 30 KB, made by the page's own canvas.
function makePictures(count) {
  const pictures = [];
  const canvas = document.createElement('canvas');
  canvas.width = 420;
  canvas.height = 420;
  const g = canvas.getContext('2d');
  for (let n = 0; n < count; n++) {
    const shade = g.createLinearGradient(0, 0, 420, 420);
    shade.addColorStop(0, `hsl(${n * 37 % 360} 60% 70%)`);
    shade.addColorStop(1, `hsl(${n * 53 % 360} 50% 30%)`);
    g.fillStyle = shade;
    g.fillRect(0, 0, 420, 420);
    for (let k = 0; k < 160; k++) {
      g.fillStyle = `hsl(${(n * 13 + k * 29) % 360} 70% ${30 + (k * 7) % 50}%)`;
      g.fillRect((k * 97 + n * 31) % 400, (k * 61 + n * 17) % 400, 6 + (k % 30), 6 + ((k * 3) % 30));
    }
    pictures.push(canvas.toDataURL('image/jpeg', 0.82));
  }
  return pictures;
}

// Milliseconds from each keystroke in the search box to the next painted frame: the median and the
// slowest.
async function timeKeystrokes(page) {
  return page.evaluate(async ({ query, rounds }) => {
    const box = document.getElementById('q');
    const painted = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
    const texts = [];
    for (let n = 1; n <= query.length; n++) texts.push(query.slice(0, n));
    for (let n = query.length - 1; n >= 0; n--) texts.push(query.slice(0, n));
    const times = [];
    for (let round = 0; round < rounds; round++) {
      for (const text of texts) {
        const start = performance.now();
        box.value = text;
        box.dispatchEvent(new Event('input', { bubbles: true }));
        await painted();
        times.push(performance.now() - start);
      }
    }
    // The yardstick: a row for every product shown, set as markup, for each text once.
    const again = [];
    for (const text of texts) {
      box.value = text;
      box.dispatchEvent(new Event('input', { bubbles: true }));
      await painted();
      // Every shown product's row as markup, taken in turn from the rows drawn.
      const body = document.getElementById('tbody');
      const drawn = [...body.querySelectorAll('tr:not(.stand-in)')].map((tr) => tr.outerHTML);
      const shown = Number(document.getElementById('count').textContent.replace(/[^۰-۹]/g, '').replace(/[۰-۹]/g, (d) => '۰۱۲۳۴۵۶۷۸۹'.indexOf(d)));
      const html = Array.from({ length: shown }, (_, i) => drawn[i % drawn.length]).join('');
      const start = performance.now();
      body.innerHTML = html;
      await painted();
      again.push(performance.now() - start);
    }
    const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    times.sort((a, b) => a - b);
    return { median: median(times), slowest: times[times.length - 1], count: times.length, markup: median(again) };
  }, { query: QUERY, rounds: ROUNDS });
}

async function measure(page, records) {
  await page.evaluate((list) => saveAll(list), records);
  await page.reload();
  await page.waitForFunction((n) => document.getElementById('count').textContent === n,
    new Intl.NumberFormat('fa-IR').format(records.length));
  return timeKeystrokes(page);
}

const app = await startApp();
const browser = await launchBrowser();
try {
  const session = await openPage(browser, app.url);
  const { page } = session;
  const plain = await measure(page, products(5000, null));
  const pictures = await page.evaluate(makePictures, 1000);
  const kb = pictures.reduce((sum, p) => sum + p.length, 0) / pictures.length / 1024;
  const pictured = await measure(page, products(1000, pictures));
  const ms = (t) => `median ${t.median.toFixed(0)} ms, slowest ${t.slowest.toFixed(0)} ms `
    + `(yardstick, a row per shown product set as markup: median ${t.markup.toFixed(0)} ms)`;
  console.log(`list-search: keystroke to painted list, 5000 products without pictures ${ms(plain)}; `
    + `1000 products with ${kb.toFixed(0)} KB pictures ${ms(pictured)} (${plain.count} keystrokes each)`);
  await session.close();
} finally {
  await browser.close();
  await app.stop();
}
