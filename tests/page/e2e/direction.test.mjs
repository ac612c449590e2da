// The shop's own text keeps its own direction inside the right-to-left page: a Latin name ending
// in a quote shows the quote at its right end, where it was typed, in the list and the catalog.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { appForTests } from './harness.mjs';
import { openPriceBook } from './pricebook-helpers.mjs';
import { catalogHtml } from '../../../page/output/catalog.js';

const running = appForTests();
const NAME = 'Laptop Sleeve 15"';
const PRODUCTS = [{ id: 1, sku: 'LS-15', name: NAME, category: 'کیف', price: 1000, status: 'موجود' }];

/**
 * Whether the first cell under `selector` holding NAME draws its last character (the quote) to the
 * right of its first letter, as left-to-right text is drawn.
 * @param {import('playwright-core').Page} page
 * @param {string} selector
 */
function quoteOnTheRight(page, selector) {
  return page.evaluate(([within, name]) => {
    const walker = document.createTreeWalker(document.querySelector(within), NodeFilter.SHOW_TEXT);
    for (let n = walker.nextNode(); n; n = walker.nextNode()) {
      const at = n.textContent.indexOf(name);
      if (at < 0) continue;
      const box = (from) => {
        const range = document.createRange();
        range.setStart(n, from);
        range.setEnd(n, from + 1);
        return range.getBoundingClientRect();
      };
      return box(at + name.length - 1).left > box(at).left;
    }
    throw new Error(`${name} is not shown under ${within}`);
  }, [selector, NAME]);
}

describe('the direction of the shop\'s own text', () => {
  it('draws a Latin name left to right in the list and the catalog', async () => {
    const { page, close } = await openPriceBook(running.browser, running.app.url, { products: PRODUCTS });
    assert.equal(await quoteOnTheRight(page, '#tbody'), true, 'the list');
    await page.setContent(catalogHtml(PRODUCTS, { currency: 'rial', listNumber: 1, storeName: 'فروشگاه' }));
    assert.equal(await quoteOnTheRight(page, 'table'), true, 'the catalog');
    await close();
  });
});
