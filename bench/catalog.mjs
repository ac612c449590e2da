// Building and saving the catalog of 5,000 products, 1,000 of them with pictures as the product
// editor stores them (largest side 900, JPEG quality 0.82), through the real page and its
// "کاتالوگ HTML" button: how long the page is busy, when the download starts, and the file's size.
// Prints one line. Needs SARVEL_EXE (scripts/bench sets it).
import { stat } from 'node:fs/promises';
import { launchBrowser, openPage, startApp } from '../tests/page/e2e/harness.mjs';
import { sampleProducts, samplePictures } from '../tests/page/e2e/sample-products.mjs';

const PRODUCTS = 5000;
const WITH_PICTURES = 1000;
const DISTINCT_PICTURES = 20;

const app = await startApp();
const browser = await launchBrowser();
try {
  const s = await openPage(browser, app.url);
  const pictures = await samplePictures(s.page, DISTINCT_PICTURES, 900);
  // The pictures travel to the page once and are put on the records there.
  await s.page.evaluate(([records, pictures, withPictures]) => {
    records.slice(0, withPictures).forEach((record, k) => {
      record.imageName = `${record.sku}.jpg`;
      record.imageData = pictures[k % pictures.length];
    });
    return saveAll(records);
  }, [sampleProducts(PRODUCTS), pictures, WITH_PICTURES]);
  await s.page.reload();
  await s.page.waitForFunction(() => document.getElementById('updated').textContent !== '-');

  // The click runs the whole export synchronously: the page is busy exactly this long.
  const started = performance.now();
  const [download, busyMs] = await Promise.all([
    s.page.waitForEvent('download'),
    s.page.evaluate(() => {
      const button = [...document.querySelectorAll('.toolbar button')].find((b) => b.textContent === 'کاتالوگ HTML');
      const t = performance.now();
      button.click();
      return performance.now() - t;
    }),
  ]);
  const untilDownload = performance.now() - started;
  const { size } = await stat(await download.path());
  const pictureKb = pictures.reduce((sum, p) => sum + p.length, 0) / pictures.length / 1024;
  console.log(`catalog: ${PRODUCTS} products (${WITH_PICTURES} with pictures of ${pictureKb.toFixed(0)} KB), `
    + `${(size / 1048576).toFixed(1)} MB: built and handed to the browser in ${busyMs.toFixed(0)} ms, `
    + `download started after ${untilDownload.toFixed(0)} ms`);
  await s.close();
} finally {
  await browser.close();
  await app.stop();
}
