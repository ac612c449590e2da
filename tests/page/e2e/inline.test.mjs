// Editing in the list itself, as a user at the keyboard does: prices down a column with Enter,
// toman entry, a status change under a status filter, the description's autosave, and a refused
// write. The page's timers run on Playwright's clock.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { appForTests } from './harness.mjs';
import { counters, listText, openPriceBook } from './pricebook-helpers.mjs';

const running = appForTests();
const G = '\u066c';

const open = (products, settings) => openPriceBook(running.browser, running.app.url, {
  categories: ['ابزار'], products, settings,
});
const stored = (page) => page.evaluate(() => readAll());
const focusedId = (page) => page.evaluate(() => `${document.activeElement.classList[0]}#${document.activeElement.dataset.id}`);
/** Counts the page's record writes in `window.puts` from now on. */
const countPuts = (page) => page.evaluate(() => {
  window.puts = 0;
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function count(...args) {
    if (this.name === 'products') window.puts += 1;
    return put.apply(this, args);
  };
});
/** Resolves once the focus is on this field: a save moves it after its write. */
const focusOn = (page, field) => page.waitForFunction((f) => `${document.activeElement.classList[0]}#${document.activeElement.dataset.id}` === f, field);

const THREE = [1, 2, 3].map((id) => ({ id, name: `کالا ${id}`, category: 'ابزار', price: id * 1000, status: 'موجود', priceChangedInBatch: true }));

async function frozen(products, settings) {
  const s = await open(products, settings);
  await s.page.clock.install();
  await s.page.reload();
  await s.page.waitForSelector('#tbody tr');
  await s.page.clock.pauseAt(new Date('2030-01-01T00:00:00Z'));
  return s;
}

describe('prices typed down a column', () => {
  it('stores each price on Enter, moves the focus down and keeps it on the last row', async () => {
    const s = await frozen(THREE);
    const { page } = s;
    await page.click('#tbody input.inline-price[data-id="1"]');
    for (const [row, typed] of ['1500', '', '3,250'].entries()) {
      await page.keyboard.press('Control+a');
      if (typed) await page.keyboard.type(typed);
      else await page.keyboard.press('Backspace');
      await page.keyboard.press('Enter');
      if (row < 2) await focusOn(page, `inline-price#${row + 2}`);
    }
    await page.waitForSelector('input.inline-price[data-id="3"].saved');
    assert.equal(await focusedId(page), 'inline-price#3');
    assert.deepEqual((await stored(page)).map((r) => [r.price, r.previousPrice, r.priceChangedInBatch]),
      [[1500, 1000, false], [0, 2000, false], [3250, 3000, false]]);
    assert.equal(await page.inputValue('input.inline-price[data-id="3"]'), `۳${G}۲۵۰`);
    assert.equal(await page.getAttribute('input.inline-price[data-id="3"]', 'class'), 'inline-price saved');
    await page.clock.runFor(700);
    assert.equal(await page.getAttribute('input.inline-price[data-id="3"]', 'class'), 'inline-price');
    await s.close();
  });

  it('writes nothing for an untouched field and still moves on; the site price keeps the price marks', async () => {
    const s = await frozen(THREE);
    const { page } = s;
    await countPuts(page);
    await page.focus('input.inline-price[data-id="1"]');
    await page.keyboard.press('Enter');
    await focusOn(page, 'inline-price#2');
    assert.equal(await page.evaluate(() => window.puts), 0, 'the focus moves on only after a write would have been made');
    await page.focus('input.inline-site-price[data-id="2"]');
    await page.keyboard.type('77');
    await page.keyboard.press('Enter');
    await focusOn(page, 'inline-site-price#3');
    assert.equal(await page.evaluate(() => window.puts), 1, 'the counter sees a write');
    const second = (await stored(page))[1];
    assert.deepEqual([second.sitePrice, second.price, second.priceChangedInBatch, second.previousPrice], [77, 2000, true, undefined]);
    await s.close();
  });

  it('takes tomans: 95 stores 950, and an untouched odd amount stays exact', async () => {
    const s = await frozen([
      { id: 1, name: 'a', category: 'ابزار', price: 12345, status: 'موجود' },
      { id: 2, name: 'b', category: 'ابزار', price: 500, status: 'موجود' },
    ], { currency: 'toman' });
    const { page } = s;
    assert.equal(await page.inputValue('input.inline-price[data-id="1"]'), `۱${G}۲۳۴٫۵`);
    await page.focus('input.inline-price[data-id="1"]');
    await page.keyboard.press('Enter');
    await focusOn(page, 'inline-price#2');
    await page.keyboard.type('95');
    await page.keyboard.press('Enter');
    await page.waitForSelector('input.inline-price[data-id="2"].saved');
    assert.deepEqual((await stored(page)).map((r) => r.price), [12345, 950]);
    assert.equal(await page.inputValue('input.inline-price[data-id="2"]'), '۹۵');
    await s.close();
  });
});

describe('status and description', () => {
  it('drops a row that no longer passes the status filter and updates the counters', async () => {
    const s = await frozen(THREE);
    const { page } = s;
    await page.selectOption('#st', 'موجود');
    assert.deepEqual(await counters(page), ['۳', '۱', '۳', '۰']);
    await page.selectOption('select.inline-status[data-id="2"]', 'ناموجود');
    await page.waitForFunction(() => document.querySelectorAll('#tbody tr:not(.category-row)').length === 2);
    assert.deepEqual(await counters(page), ['۲', '۱', '۲', '۰']);
    assert.deepEqual((await stored(page)).map((r) => [r.status, r.stock]), [['موجود', undefined], ['ناموجود', 0], ['موجود', undefined]]);
    await page.selectOption('#st', '');
    assert.equal(await page.getAttribute('select.inline-status[data-id="2"]', 'class'), 'inline-status no');
    await s.close();
  });

  it('saves a description once, 450 ms after the last key, spaces kept', async () => {
    const s = await frozen(THREE);
    const { page } = s;
    await countPuts(page);
    await page.click('textarea.inline-desc[data-id="1"]');
    for (const key of ['  دو', ' باتری  ']) {
      await page.keyboard.type(key);
      await page.clock.runFor(300);
    }
    assert.equal(await page.evaluate(() => window.puts), 0);
    await page.clock.runFor(150);
    await page.waitForFunction(() => window.puts === 1);
    assert.equal((await stored(page))[0].description, '  دو باتری  ');
    await page.waitForSelector('textarea.inline-desc[data-id="1"].saved');
    await page.clock.runFor(900);
    assert.equal(await page.getAttribute('textarea.inline-desc[data-id="1"]', 'class'), 'inline-desc');
    await page.clock.runFor(5000);
    assert.equal(await page.evaluate(() => window.puts), 1);
    await s.close();
  });
});

describe('a write that the browser refuses', () => {
  it('says so in Persian and shows the price that a reload would', async () => {
    const s = await frozen(THREE);
    const { page } = s;
    await page.evaluate(() => { IDBObjectStore.prototype.put = () => { throw new DOMException('the disk is full', 'QuotaExceededError'); }; });
    const told = page.waitForEvent('dialog').then((d) => d.message());
    await page.focus('input.inline-price[data-id="1"]');
    await page.keyboard.type('9');
    await page.keyboard.press('Enter');
    assert.match(await told, /^ذخیره قیمت انجام نشد.*the disk is full$/);
    assert.equal((await listText(page))[1], `۱||کالا 1|۱${G}۰۰۰|۰|موجود`);
    assert.equal((await stored(page))[0].price, 1000);
    await s.close();
  });
});
