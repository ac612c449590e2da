// Driving the sync panel the way a user does: seeding the price list, pressing the panel's
// buttons and reading its status line and tables.

/**
 * Replaces the stored products through the page's own store and reloads, then waits for the
 * start-up load to finish (it sets the last-change counter).
 * @param {import('playwright-core').Page} page
 * @param {object[]} products
 */
export async function seed(page, products) {
  await page.evaluate((records) => window.saveAll(records), products);
  await page.reload();
  await page.waitForFunction(() => document.getElementById('updated').textContent !== '-');
}

/** Clears the status line, so that the next message of an action can be told from the last. */
function clearStatus(page) {
  return page.evaluate(() => { document.getElementById('wooStatus').textContent = ''; });
}

/** Waits until the status line holds a message that is not a "در حال ..." progress line. */
function settled(page) {
  return page.waitForFunction(() => {
    const text = document.getElementById('wooStatus').textContent;
    return text !== '' && !text.startsWith('در حال');
  });
}

/**
 * Presses a button of the sync panel by its label and waits for the action's own outcome.
 * @param {import('playwright-core').Page} page
 * @param {string} label
 * @returns {Promise<{text: string, kind: string}>} the status line afterwards
 */
export async function press(page, label) {
  await clearStatus(page);
  await page.locator('#wooModal').getByRole('button', { name: label, exact: true }).click();
  await settled(page);
  return status(page);
}

/**
 * The status line's text and kind.
 * @param {import('playwright-core').Page} page
 */
export function status(page) {
  return page.$eval('#wooStatus', (el) => ({ text: el.textContent, kind: el.className }));
}

/**
 * Opens the panel from the toolbar and waits until it has read the saved connection.
 * @param {import('playwright-core').Page} page
 */
export async function openPanel(page) {
  await clearStatus(page);
  await page.getByRole('button', { name: 'اتصال به سایت', exact: true }).click();
  await settled(page);
}

/**
 * Types the stand-in's address and credentials into the form and saves them.
 * @param {import('playwright-core').Page} page
 * @param {{url: string, key: string, secret: string}} store
 */
export async function connect(page, store) {
  await page.fill('#wooUrl', store.url);
  await page.fill('#wooKey', store.key);
  await page.fill('#wooSecret', store.secret);
  return press(page, 'ذخیره اتصال');
}

/**
 * The counters of the summary area, caption and number.
 * @param {import('playwright-core').Page} page
 * @returns {Promise<string[][]>}
 */
export function summary(page) {
  return page.$$eval('#wooSummary .stat', (boxes) => boxes.map((b) => [b.querySelector('span').textContent, b.querySelector('b').textContent]));
}

/**
 * The cells' texts of a table's body rows, with each row's checkbox as "☑" or "☐" in place of its cell.
 * @param {import('playwright-core').Page} page
 * @param {string} selector the table's container
 * @returns {Promise<string[][]>}
 */
export function rows(page, selector) {
  return page.$$eval(`${selector} tbody tr`, (trs) => trs.map((tr) => [...tr.cells].map((td) => {
    const box = td.querySelector('input[type=checkbox]');
    return box ? (box.checked ? '☑' : '☐') : td.textContent;
  })));
}
