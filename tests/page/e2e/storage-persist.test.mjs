// Asking the browser to keep the page's storage, in Chromium against the real executable: the
// browser's answer stands in through a script run before the page, which counts the asking.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { appForTests, openPage } from './harness.mjs';
import { drawn } from './pricebook-helpers.mjs';

const running = appForTests();
const PERSIST_KEY = 'sarvel_price_manager_storage_persisted_v1';
const LINE = 'نگه‌داری پایدار داده‌ها در این مرورگر: ';

/** Makes `navigator.storage` answer `grant` and count in `window.persistAsked`, on every load. */
const browserAnswers = (grant) => (page) => page.addInitScript((answer) => {
  let kept = false;
  window.persistAsked = 0;
  navigator.storage.persist = async () => {
    window.persistAsked += 1;
    kept = answer;
    return answer;
  };
  navigator.storage.persisted = async () => kept;
}, grant);

const asked = (page) => page.evaluate(() => window.persistAsked);

/** Saves the shop settings, a change the user makes, and says what the dialog showed before. */
async function changeSettings(page) {
  await page.click('.toolbar button:text-is("تنظیمات فروشگاه")');
  await page.waitForFunction(() => document.getElementById('sPersisted').textContent !== '');
  const line = await page.textContent('#sPersisted');
  await page.click('#settingsModal button:text-is("ذخیره تنظیمات")');
  await page.evaluate(() => 0);
  await page.$eval('#sPersisted', (el) => { el.textContent = ''; });
  return line;
}

describe('keeping the storage', () => {
  const cases = [
    // grant, the lines before each change, remembered, asked at the first change after a reload
    [true, [`${LINE}غیرفعال`, `${LINE}فعال`], '1', 0],
    [false, [`${LINE}غیرفعال`, `${LINE}غیرفعال`], null, 1],
  ];
  for (const [grant, lines, remembered, askedAfterReload] of cases) {
    it(`is asked at the first change only, once per load, the browser answering ${grant}`, async () => {
      const s = await openPage(running.browser, running.app.url, { beforeLoad: browserAnswers(grant) });
      await drawn(s.page);
      assert.equal(await asked(s.page), 0, 'the start-up asks nothing');
      assert.equal(await changeSettings(s.page), lines[0]);
      assert.equal(await asked(s.page), 1, 'the first change asks');
      assert.equal(await changeSettings(s.page), lines[1]);
      assert.equal(await asked(s.page), 1, 'a second change does not ask again');
      assert.equal(await s.page.evaluate((key) => localStorage.getItem(key), PERSIST_KEY), remembered);

      await s.page.reload();
      await drawn(s.page);
      await changeSettings(s.page);
      assert.equal(await asked(s.page), askedAfterReload, 'a grant is remembered across loads');
      await s.close();
    });
  }
});
