// How long adding 2,000 store products to an empty list takes, in Chromium against the real
// executable and the stand-in store: from the click on «افزودن به فهرست» (its question answered at
// once) to the list drawn, the next painted frame. The store holds 1,600 simple products and 80
// variable ones of five variations each, read by a full scan before each round.
// Prints one line. Usage: SARVEL_EXE=build/sarvel-price-manager node bench/add-to-list.mjs
import { launchBrowser, openPage, startApp } from '../tests/page/e2e/harness.mjs';
import { startStand } from '../tests/page/e2e/stand.mjs';

const SIMPLE = 1600;
const VARIABLE = 80;
const SIZES = ['S', 'M', 'L', 'XL', 'XXL'];
const ROUNDS = 3;

function catalog() {
  const simple = Array.from({ length: SIMPLE }, (_, n) => ({
    name: `کالای نمونه &laquo;${n + 1}&raquo;`,
    sku: `P-${n + 1}`,
    regular_price: String(10000 + n * 25),
    ...(n % 10 === 0 ? { sale_price: String(9000 + n * 25) } : {}),
    categories: [{ id: (n % 20) + 1, name: `دسته ${n % 20}` }],
  }));
  const variable = Array.from({ length: VARIABLE }, (_, g) => ({
    name: `پیراهن مدل ${g + 1}`,
    type: 'variable',
    categories: [{ id: 30, name: 'پوشاک' }],
    variations: SIZES.map((size) => ({
      name: `پیراهن مدل ${g + 1}`, sku: `SH-${g + 1}-${size}`, regular_price: '450000', attributes: [{ id: 1, option: size }],
    })),
  }));
  return [...simple, ...variable];
}

// In the page: the milliseconds from the click to the list drawn, and what the status line said.
function oneRound() {
  const painted = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
  return (async () => {
    window.confirm = () => true;
    const start = performance.now();
    await addSelectedToList();
    await painted();
    return { ms: performance.now() - start, said: document.getElementById('wooStatus').textContent };
  })();
}

const app = await startApp({ env: { SARVEL_TEST_PAUSES: '0,0,0,0,0' } });
const store = await startStand();
const browser = await launchBrowser();
try {
  await store.control('PUT', 'catalog', catalog());
  const session = await openPage(browser, app.url);
  const { page } = session;
  const settled = () => page.waitForFunction(() => /^(?!در حال)./.test(document.getElementById('wooStatus').textContent));
  const times = [];
  for (let round = 0; round < ROUNDS; round++) {
    await page.evaluate(() => saveAll([]));
    await page.reload();
    await page.waitForSelector('#tbody tr');
    await page.evaluate(() => openWooModal());
    await settled();
    await page.fill('#wooUrl', store.url);
    await page.fill('#wooKey', store.key);
    await page.fill('#wooSecret', store.secret);
    await page.evaluate(() => saveWooConfig());
    await page.evaluate(() => scanFullWooCatalog());
    await settled();
    await page.evaluate(() => setWooFilter('site_only'));
    const { ms, said } = await page.evaluate(oneRound);
    if (!said.startsWith('افزودن به فهرست تمام شد: ۲٬۰۰۰ کالا افزوده شد')) throw new Error(said);
    times.push(ms);
  }
  const median = times.sort((a, b) => a - b)[Math.floor(ROUNDS / 2)].toFixed(0);
  console.log(`add-to-list: ${SIMPLE + VARIABLE * SIZES.length} store products into an empty list: `
    + `${median} ms from the click to the list drawn (median of ${ROUNDS})`);
  await session.close();
} finally {
  await browser.close();
  await store.stop();
  await app.stop();
}
