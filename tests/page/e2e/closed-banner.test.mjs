// The page of a program that was closed: a banner says so, and goes when the program is back.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, startApp } from './harness.mjs';

const CLOSED = 'برنامه بسته شده است؛ آن را دوباره باز کنید';

let app;
let browser;
before(async () => {
  app = await startApp();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await app?.stop();
});

/** The banner's text while it shows, else null. */
const banner = (page) => page.evaluate(() => {
  const el = document.getElementById('closedBanner');
  return el.hidden || !el.checkVisibility() ? null : el.textContent;
});

describe('the page of a closed program', () => {
  it('shows the banner once the program stops answering, and hides it once it answers again', async () => {
    const s = await openPage(browser, app.url, { beforeLoad: (page) => page.clock.install() });
    const { page } = s;
    const asked = [];
    page.on('request', (r) => { if (new URL(r.url()).pathname === '/alive') asked.push(r.method()); });
    await page.waitForSelector('#tbody');
    await page.clock.runFor(30_000);
    assert.equal(await banner(page), null, 'a running program shows no banner');

    const { port } = app;
    await app.stop();
    await page.clock.runFor(30_000);
    await page.waitForFunction(() => !document.getElementById('closedBanner').hidden);
    assert.equal(await banner(page), CLOSED);
    assert.equal(await page.getAttribute('#closedBanner', 'role'), 'alert');

    app = await startApp({ port });
    // Coming back to the page asks at once, without waiting for the next round.
    await page.evaluate(() => window.dispatchEvent(new Event('focus')));
    await page.waitForFunction(() => document.getElementById('closedBanner').hidden);
    assert.equal(await banner(page), null);
    assert.ok(asked.length >= 3 && asked.every((m) => m === 'HEAD'), `asked with ${asked}`);
    await s.close();
  });

  it('a click that finds the program gone shows the banner at once', async () => {
    const s = await openPage(browser, app.url, { beforeLoad: (page) => page.clock.install() });
    const { page } = s;
    await page.waitForSelector('#tbody');
    const { port } = app;
    await app.stop();
    await page.evaluate(() => window.openWooModal());
    await page.waitForFunction(() => !document.getElementById('closedBanner').hidden);
    assert.equal(await banner(page), CLOSED);
    app = await startApp({ port });
    await s.close();
  });
});
