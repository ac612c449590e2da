// Every number a person reads on the page is written in Persian digits: the list, the editor, the
// bulk price dialog, the category dialog, the shop settings and the sync panel's guide. SKUs, ids
// and addresses are data and keep their own digits, so they are taken out before the check.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { appForTests } from './harness.mjs';
import { drawn, openPriceBook } from './pricebook-helpers.mjs';

const running = appForTests();

const PRODUCTS = Array.from({ length: 12 }, (_, i) => ({
  id: i + 1, sku: `SK-${1000 + i}`, name: `کالای ${['الف', 'ب', 'پ'][i % 3]}`, category: i % 2 ? 'ابزار' : 'روشنایی',
  price: 1250000 + i * 1000, sitePrice: i % 3 ? 990000 : 0, status: 'موجود', url: `shop${i}.ir/p/${i}`,
  description: 'توضیح', updatedAt: '2024-02-01T00:00:00.000Z',
}));

// What counts as data: the products' SKUs and addresses, the guide's SKU example, anything
// written as an address, and names: the A4 paper and the program's version number.
const DATA = [
  ...PRODUCTS.flatMap((p) => [p.sku, p.url]), '«ab-12»', 'A4', /\b\d+\.\d+\.\d+\b/g,
  /https?:\/\/\S+/g, /\b\d{1,3}(?:\.\d{1,3}){3}(?::\d+)?\b/g,
];

// Fields left out: the editor's money fields still write and read their amounts in ASCII digits
// with "," while typed, a rule of their own that changes separately; the list number is a
// number field, which the browser writes in ASCII digits.
const EDITOR_MONEY = '#ePrice, #eDiscountPrice, #eSitePrice, #ePurchasePrice, #eWholesalePrice, #eConsumerPrice, #sListNumber';

/**
 * The texts a person reads in the shown parts of the page: text nodes, field values, placeholders
 * and titles, without the elements that are not displayed.
 * @param {import('playwright-core').Page} page
 * @returns {Promise<string[]>}
 */
function readTexts(page) {
  return page.evaluate((skipped) => {
    const shown = (el) => el.checkVisibility ? el.checkVisibility() : el.offsetParent !== null;
    const out = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let n = walker.nextNode(); n; n = walker.nextNode()) {
      const el = n.parentElement;
      if (!el || /^(SCRIPT|STYLE|TEXTAREA)$/.test(el.tagName) || !shown(el)) continue;
      if (n.textContent.trim()) out.push(n.textContent.trim());
    }
    for (const el of document.querySelectorAll('input, textarea, select, [title], [placeholder]')) {
      if (!shown(el) || el.matches(skipped)) continue;
      if (el.type === 'color' || el.type === 'file' || el.type === 'hidden') continue;
      // A list shows its chosen option's text; its value is the page's own key.
      const value = el.tagName === 'SELECT' ? el.selectedOptions[0]?.text : el.value;
      for (const text of [value, el.placeholder, el.title]) if (text && typeof text === 'string') out.push(text);
    }
    return out;
  }, EDITOR_MONEY);
}

function latinDigitTexts(texts) {
  return texts.filter((text) => {
    let rest = text;
    for (const data of DATA) rest = typeof data === 'string' ? rest.split(data).join('') : rest.replace(data, '');
    return /[0-9]/.test(rest);
  });
}

describe('Persian digits', () => {
  it('writes every number on the main screens in Persian digits, leaving SKUs and addresses as they are', async () => {
    const { page, close } = await openPriceBook(running.browser, running.app.url, { products: PRODUCTS });
    await drawn(page);
    const screens = [
      ['the list', async () => {}],
      ['the editor', async () => { await page.click('#tbody button[data-edit="1"]'); }, '#modal'],
      ['the bulk price dialog', async () => { await page.click('#bulkPriceOpen'); }, '#bulkPriceModal'],
      ['the category dialog', async () => { await page.evaluate(() => openCategoryModal()); }, '#categoryModal'],
      ['the shop settings', async () => { await page.evaluate(() => openSettingsModal()); }, '#settingsModal'],
      ['the sync guide', async () => {
        await page.evaluate(() => openWooModal());
        await page.evaluate(() => openWooHelp());
      }, '#wooHelpModal'],
    ];
    for (const [name, open, dialog] of screens) {
      await open();
      if (dialog) await page.waitForSelector(`${dialog}`, { state: 'visible' });
      assert.deepEqual(latinDigitTexts(await readTexts(page)), [], `${name} shows Latin digits`);
      await page.keyboard.press('Escape');
      await page.evaluate(() => document.querySelectorAll('.modal.show').forEach((m) => m.classList.remove('show')));
    }
    await close();
  });
});
