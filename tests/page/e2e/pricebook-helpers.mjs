// Shared steps of the price-book browser tests: a page opened on seeded storage, the list read
// back as text, and real picture files made by the browser's own canvas.
import { openPage, seedLocalStorage } from './harness.mjs';

export const CATEGORIES_KEY = 'sarvel_price_manager_categories_v151';
export const SETTINGS_KEY = 'sarvel_price_manager_settings_v1';

/**
 * Opens the page on seeded data, as an earlier session would have left it: the saved category
 * list, the settings record and the product store. Resolves once the list is drawn.
 * @param {import('playwright-core').Browser} browser
 * @param {string} url
 * @param {{categories?: string[], settings?: object, products?: object[]} & object} [options]
 *   and any other option of `openPage`
 */
export async function openPriceBook(browser, url, { categories, settings, products, ...options } = {}) {
  const items = {};
  if (categories) items[CATEGORIES_KEY] = JSON.stringify(categories);
  if (settings) items[SETTINGS_KEY] = JSON.stringify(settings);
  const session = await openPage(browser, url, { beforeLoad: seedLocalStorage(items), ...options });
  await drawn(session.page);
  if (products) {
    await session.page.evaluate((records) => saveAll(records), products);
    await session.page.reload();
    await drawn(session.page);
  }
  return session;
}

/** Resolves once the start-up load has drawn the list. */
export function drawn(page) {
  return page.waitForSelector('#tbody tr');
}

/**
 * The list as the user reads it: "# heading (count)" for a category row, "number|sku|name|price|
 * site price|status" for a product row, or the text of the empty row.
 * @param {import('playwright-core').Page} page
 * @returns {Promise<string[]>}
 */
export function listText(page) {
  return page.$$eval('#tbody tr', (rows) => rows.map((tr) => {
    if (tr.classList.contains('category-row')) return `# ${tr.textContent}`;
    const cells = [...tr.cells];
    if (cells.length === 1) return cells[0].textContent;
    return [
      cells[0].textContent, cells[2].textContent, cells[3].textContent,
      cells[5].querySelector('input').value, cells[6].querySelector('input').value,
      cells[7].querySelector('select').value,
    ].join('|');
  }));
}

/**
 * Makes every later open of the product database at the page's version fail, as a refusing
 * store does: the database is upgraded under the page.
 * @param {import('playwright-core').Page} page
 */
export function refuseStoreWrites(page) {
  return page.evaluate(async () => {
    const { version } = (await indexedDB.databases()).find((db) => db.name === 'sarvel_price_manager_v150');
    await new Promise((resolve, reject) => {
      const open = indexedDB.open('sarvel_price_manager_v150', version + 1);
      open.onsuccess = () => { open.result.close(); resolve(); };
      open.onerror = () => reject(open.error);
    });
  });
}

/**
 * The records of one object store of the product database (the products unless named), read
 * without the page's own operations, so also after the database was upgraded under the page.
 * @param {import('playwright-core').Page} page
 * @param {string} [store]
 * @returns {Promise<object[]>}
 */
export function storedRecords(page, store = 'products') {
  return page.evaluate((name) => new Promise((resolve, reject) => {
    const open = indexedDB.open('sarvel_price_manager_v150');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const get = open.result.transaction(name).objectStore(name).getAll();
      get.onsuccess = () => { open.result.close(); resolve(get.result); };
    };
  }), store);
}

/** The five counters, in order. */
export function counters(page) {
  return page.$$eval('.stats b', (values) => values.slice(0, 4).map((b) => b.textContent));
}

/**
 * A real picture file of this size, drawn and encoded by the browser.
 * @param {import('playwright-core').Page} page
 * @param {number} width
 * @param {number} height
 * @param {string} [type] "image/png" or "image/jpeg"
 * @returns {Promise<Buffer>}
 */
export async function pictureFile(page, width, height, type = 'image/png') {
  const base64 = await page.evaluate(({ width, height, type }) => {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const g = canvas.getContext('2d');
    const shade = g.createLinearGradient(0, 0, width, height);
    shade.addColorStop(0, '#0e7490');
    shade.addColorStop(1, '#fbbf24');
    g.fillStyle = shade;
    g.fillRect(0, 0, width, height);
    g.fillStyle = '#fff';
    g.fillRect(width / 4, height / 4, width / 2, height / 2);
    return canvas.toDataURL(type).split(',')[1];
  }, { width, height, type });
  return Buffer.from(base64, 'base64');
}

/**
 * The size and kind of a stored picture, read back by the browser.
 * @param {import('playwright-core').Page} page
 * @param {string} dataUrl
 * @returns {Promise<string>} such as "image/jpeg 900x600"
 */
export function pictureShape(page, dataUrl) {
  return page.evaluate(async (src) => {
    const img = new Image();
    img.src = src;
    await img.decode();
    return `${src.slice(5, src.indexOf(';'))} ${img.naturalWidth}x${img.naturalHeight}`;
  }, dataUrl);
}
