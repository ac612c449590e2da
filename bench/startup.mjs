// How long the page takes from its load to the first drawn list, in Chromium against the real
// executable: 5,000 products without pictures, and 1,000 products with pictures of about 30 KB.
// The yardstick, from the same run, is the start-up of an empty list. With pictures, it also says
// when the pictures of the rows in view are shown. Each figure is the median
// of a few reloads. Prints one line. Usage: SARVEL_EXE=build/sarvel-price-manager node bench/startup.mjs
import { launchBrowser, openPage, startApp } from '../tests/page/e2e/harness.mjs';
import { sampleProducts, samplePictures } from '../tests/page/e2e/sample-products.mjs';

const RELOADS = 5;

// Notes, in every frame, the time since the page's load began, until the product counter shows
// the expected count: the frame in which the list is first drawn; then until every picture of the
// rows in view is shown.
function watchFirstDrawing() {
  const want = sessionStorage.getItem('bench-count');
  const picturesShown = () => {
    const view = document.querySelector('.tablebox').getBoundingClientRect();
    return [...document.querySelectorAll('#tbody img.thumb')].every((img) => {
      const { top, bottom } = img.getBoundingClientRect();
      return bottom < view.top || top > view.bottom || (img.complete && img.naturalWidth > 0);
    });
  };
  const look = () => {
    if (window.benchDrawnAt === undefined && document.getElementById('count')?.textContent === want
      && document.querySelector('#tbody tr')) window.benchDrawnAt = performance.now();
    if (window.benchDrawnAt !== undefined && picturesShown()) window.benchPicturesAt = performance.now();
    else requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

async function startupMs(page, records) {
  await page.evaluate(async (list) => {
    await saveAll(list);
    sessionStorage.setItem('bench-count', new Intl.NumberFormat('fa-IR').format(list.length));
  }, records);
  const drawn = [];
  const pictured = [];
  for (let n = 0; n < RELOADS; n++) {
    await page.reload();
    await page.waitForFunction(() => window.benchPicturesAt !== undefined, null, { timeout: 120000 });
    drawn.push(await page.evaluate(() => window.benchDrawnAt));
    pictured.push(await page.evaluate(() => window.benchPicturesAt));
  }
  const median = (times) => times.sort((a, b) => a - b)[Math.floor(RELOADS / 2)];
  return { drawn: median(drawn), pictured: median(pictured) };
}

const app = await startApp();
const browser = await launchBrowser();
try {
  const s = await openPage(browser, app.url, { beforeLoad: (page) => page.addInitScript(watchFirstDrawing) });
  const pictures = await samplePictures(s.page, 40, 400);
  const kb = pictures.reduce((sum, p) => sum + p.length, 0) / pictures.length / 1024;
  const empty = await startupMs(s.page, []);
  const plain = await startupMs(s.page, sampleProducts(5000));
  const pictured = await startupMs(s.page, sampleProducts(1000, { pictures, withPictures: 1000 }));
  console.log(`startup: load to first drawn list, 5000 products ${plain.drawn.toFixed(0)} ms; `
    + `1000 products with ${kb.toFixed(0)} KB pictures ${pictured.drawn.toFixed(0)} ms `
    + `(the pictures in view shown at ${pictured.pictured.toFixed(0)} ms); yardstick empty list ${empty.drawn.toFixed(0)} ms`);
  await s.close();
} finally {
  await browser.close();
  await app.stop();
}
