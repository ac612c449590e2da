// A long list stays whole for the user while the page spares the work of drawing it: the last of
// 5,000 products is in the document with its name (what the browser's find-in-page searches), it
// can be scrolled to and edited in place, and a picture gets its source when its row comes into view.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { appForTests } from './harness.mjs';
import { openPriceBook } from './pricebook-helpers.mjs';
import { sampleProducts, samplePictures } from './sample-products.mjs';

const running = appForTests();

const open = (products) => openPriceBook(running.browser, running.app.url, { products });
const lastRow = '#tbody tr:last-child';

describe('a list of 5,000 products', () => {
  it('holds the last product\'s row with its name, and takes a price typed into it after scrolling there', async () => {
    const products = sampleProducts(5000);
    const s = await open(products);
    const { page } = s;
    // The category sort puts the products without a category first; the last row is the last
    // product of the last category by name.
    const last = await page.$eval(lastRow, (tr) => ({ name: tr.querySelector('.name').textContent, id: Number(tr.querySelector('.inline-price').dataset.id) }));
    assert.equal(last.name, products.find((p) => p.id === last.id).name);
    assert.equal(await page.$eval(lastRow, (tr) => tr.cells[0].textContent), '5000');

    await page.$eval('.tablebox', (box) => { box.scrollTop = box.scrollHeight; });
    await page.waitForFunction((sel) => {
      const box = document.querySelector('.tablebox').getBoundingClientRect();
      const row = document.querySelector(sel).getBoundingClientRect();
      return row.height > 0 && row.bottom <= box.bottom + 1 && row.top >= box.top;
    }, lastRow);
    await page.fill(`${lastRow} .inline-price`, '4321');
    await page.press(`${lastRow} .inline-price`, 'Enter');
    await page.waitForSelector(`${lastRow} .inline-price.saved`);
    const stored = await page.evaluate((id) => readAll().then((all) => all.find((p) => p.id === id)), last.id);
    assert.equal(stored.price, 4321);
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
    const src = (page) => page.$eval(`${lastRow} img.thumb`, (img) => img.getAttribute('src'));
    assert.equal(await src(s.page), null, 'the last row\'s picture waits');
    await s.page.$eval(lastRow, (tr) => tr.scrollIntoView());
    await s.page.waitForSelector(`${lastRow} img.thumb[src]`);
    const id = await s.page.$eval(`${lastRow} .inline-price`, (input) => Number(input.dataset.id));
    assert.equal(await src(s.page), pictures[id % pictures.length]);
    await s.close();
  });
});
