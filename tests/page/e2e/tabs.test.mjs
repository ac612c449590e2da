// Two tabs of one browser profile kept in step: a write in one is read and drawn by the other,
// which keeps its search, filters, sort and the dialog being typed in, so a whole-store write in
// one tab never undoes what the other saved.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { appForTests } from './harness.mjs';
import { drawn, listText, openPriceBook } from './pricebook-helpers.mjs';

const running = appForTests();
const G = '\u066c';

const PRODUCTS = [
  { id: 1, name: 'دریل', category: 'ابزار', price: 1000, status: 'موجود' },
  { id: 2, name: 'آچار', category: 'ابزار', price: 2000, status: 'موجود' },
];

describe('two tabs', () => {
  it('show each other\'s writes and keep their own controls and dialogs', async () => {
    const s = await openPriceBook(running.browser, running.app.url, { categories: ['ابزار'], products: PRODUCTS });
    const a = s.page;
    const b = await s.context.newPage();
    await b.goto(running.app.url);
    await drawn(b);

    // The second tab searches, sorts and has the editor open with a name being typed.
    await b.fill('#q', 'دریل');
    await b.selectOption('#sortBy', 'priceDesc');
    await b.click('text=+ محصول جدید');
    await b.fill('#eName', 'نیمه‌کاره');

    // The first tab saves a price in the list.
    await a.focus('input.inline-price[data-id="1"]');
    await a.keyboard.type('1500');
    await a.keyboard.press('Enter');
    await b.waitForFunction(() => document.querySelector('input.inline-price[data-id="1"]').value !== '۱٬۰۰۰');
    assert.deepEqual(await listText(b), ['# ابزار (۱ کالا)', `۱||دریل|۱${G}۵۰۰|۰|موجود`]);
    assert.deepEqual([await b.inputValue('#q'), await b.inputValue('#sortBy'), await b.inputValue('#eName')], ['دریل', 'priceDesc', 'نیمه‌کاره']);
    assert.equal(await b.$eval('#modal', (m) => m.classList.contains('show')), true);
    await b.click('#modal button.secondary');

    // A whole-store write in the second tab keeps the first tab's price, and the first tab follows.
    await b.click('text=مدیریت دسته‌ها');
    await b.fill('#catname-0', 'ابزار برقی');
    await b.click('#categoryList button:text("تغییر نام")');
    await a.waitForFunction(() => document.querySelector('#tbody tr.category-row').textContent.startsWith('ابزار برقی'));
    assert.deepEqual((await a.evaluate(() => readAll())).map((r) => [r.category, r.price]), [['ابزار برقی', 1500], ['ابزار برقی', 2000]]);
    assert.deepEqual(await listText(a), ['# ابزار برقی (۲ کالا)', `۱||آچار|۲${G}۰۰۰|۰|موجود`, `۲||دریل|۱${G}۵۰۰|۰|موجود`]);

    // A category added in one tab is offered in the other.
    await b.fill('#newCategoryName', 'روشنایی');
    await b.click('#categoryModal button:text-is("افزودن")');
    await a.waitForFunction(() => [...document.querySelectorAll('#cat option')].some((o) => o.value === 'روشنایی'));
    await s.close();
  });
});
