// Restoring a backup of 5,000 products, 1,000 of them with pictures as the product editor stores
// them (largest side 900, JPEG quality 0.82), through the real page and its "بازیابی اطلاعات"
// input: from choosing the file to the success message, and the file's size. Prints one line.
// Needs SARVEL_EXE (scripts/bench sets it).
import { launchBrowser, openPage, startApp } from '../tests/page/e2e/harness.mjs';
import { sampleProducts, samplePictures } from '../tests/page/e2e/sample-products.mjs';

const PRODUCTS = 5000;
const WITH_PICTURES = 1000;
const DISTINCT_PICTURES = 20;

const app = await startApp();
const browser = await launchBrowser();
try {
  const s = await openPage(browser, app.url);
  await s.page.waitForSelector('#tbody tr');
  const pictures = await samplePictures(s.page, DISTINCT_PICTURES, 900);
  const products = sampleProducts(PRODUCTS, { pictures, withPictures: WITH_PICTURES });
  const file = Buffer.from(JSON.stringify({ settings: {}, categories: [], products, adText: '' }, null, 2));

  const done = new Promise((resolve) => s.page.on('dialog', (d) => d.type() === 'alert' && resolve(d.message())));
  const started = performance.now();
  await s.page.setInputFiles('#backupInput', { name: 'backup.json', mimeType: 'application/json', buffer: file });
  const message = await done;
  const ms = performance.now() - started;
  const stored = await s.page.evaluate(() => readAll().then((all) => all.length));
  if (stored !== PRODUCTS) throw new Error(`restored ${stored} of ${PRODUCTS} products: ${message}`);
  console.log(`restore: ${PRODUCTS} products (${WITH_PICTURES} with pictures), ${(file.length / 1048576).toFixed(1)} MB `
    + `backup: chosen to restored and drawn in ${ms.toFixed(0)} ms`);
  await s.close();
} finally {
  await browser.close();
  await app.stop();
}
