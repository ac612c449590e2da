// A long list stays whole for the user while the page spares the work of drawing it: every one of
// 5,000 products has its name in the document (what the browser's find-in-page searches), a name
// that the find reveals brings its row into view, the last product can be scrolled to and edited
// in place, and a picture gets its source when its row comes into view.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { appForTests } from './harness.mjs';
import { openPriceBook } from './pricebook-helpers.mjs';
import { sampleProducts, samplePictures } from './sample-products.mjs';

const running = appForTests();

const open = (products) => openPriceBook(running.browser, running.app.url, { products });
const lastRow = '#tbody tr:last-child';

/** Scrolls the list to its end until its last row is in view and holds `ready`. */
function scrollToEnd(page, ready) {
  return page.waitForFunction((sel) => {
    const box = document.querySelector('.tablebox');
    box.scrollTop = box.scrollHeight;
    const row = document.querySelector('#tbody tr:last-child');
    return row.getBoundingClientRect().bottom <= box.getBoundingClientRect().bottom + 1 && row.querySelector(sel);
  }, ready, { polling: 'raf' });
}

/** Whether the row of the product with this id is drawn and inside the list's view. */
const rowInView = (page, id) => page.evaluate((wanted) => {
  const input = document.querySelector(`#tbody .inline-price[data-id="${wanted}"]`);
  if (!input) return false;
  const box = document.querySelector('.tablebox').getBoundingClientRect();
  const row = input.closest('tr').getBoundingClientRect();
  return row.height > 0 && row.top >= box.top && row.bottom <= box.bottom;
}, id);

describe('a list of 5,000 products', () => {
  const products = sampleProducts(5000);

  it('holds every product\'s name, and takes a price typed into the last row after scrolling there', async () => {
    const s = await open(products);
    const { page } = s;
    const text = await page.textContent('#tbody');
    assert.deepEqual(products.filter((p) => !text.includes(p.name)), [], 'every name is in the document');

    await scrollToEnd(page, '.inline-price');
    // The category sort puts the products without a category first; the last row is the last
    // product of the last category by name.
    const last = await page.$eval(lastRow, (tr) => ({ name: tr.querySelector('.name').textContent, id: Number(tr.querySelector('.inline-price').dataset.id) }));
    assert.equal(last.name, products.find((p) => p.id === last.id).name);
    assert.equal(await page.$eval(lastRow, (tr) => tr.cells[0].textContent), '۵٬۰۰۰');
    await page.fill(`${lastRow} .inline-price`, '4321');
    await page.press(`${lastRow} .inline-price`, 'Enter');
    await page.waitForSelector(`${lastRow} .inline-price.saved`);
    const stored = await page.evaluate((id) => readAll().then((all) => all.find((p) => p.id === id)), last.id);
    assert.equal(stored.price, 4321);
    await s.close();
  });

  it('draws and shows the row of a far-down name that find-in-page reveals', async () => {
    const s = await open(products);
    const { page } = s;
    const far = products[3210];
    assert.equal(await rowInView(page, far.id), false);
    // The find bar cannot be driven from a test; the browser tells the page the same way.
    await page.evaluate((name) => {
      const found = [...document.querySelectorAll('#tbody [hidden="until-found"]')].find((el) => el.textContent.split('\n').some((line) => line.startsWith(`${name} `)));
      found.dispatchEvent(new Event('beforematch', { bubbles: true }));
    }, far.name);
    assert.equal(await rowInView(page, far.id), true);
    await s.close();
  });
});

describe('pictures', () => {
  it('gives a picture its source only once its row comes into view', async () => {
    const s = await open([]);
    const pictures = await samplePictures(s.page, 3, 120);
    await s.page.evaluate((records) => saveAll(records), sampleProducts(60, { pictures, withPictures: 60 }));
    await s.page.reload();
    await s.page.waitForSelector('#tbody img.thumb[src]');
    assert.equal(await s.page.$(`${lastRow} img.thumb[src]`), null, 'the last row\'s picture waits');
    await scrollToEnd(s.page, 'img.thumb[src]');
    const id = await s.page.$eval(`${lastRow} .inline-price`, (input) => Number(input.dataset.id));
    assert.equal(await s.page.$eval(`${lastRow} img.thumb`, (img) => img.getAttribute('src')), pictures[id % pictures.length]);
    await s.close();
  });
});
