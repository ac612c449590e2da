// The Windows executable itself, run under wine and driven from Linux with Chromium against
// the stand-in store: its settings and the kept price list under a fresh APPDATA whose path is
// Persian, as for the Windows user علی.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { chmod, mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser, openPage } from '../page/e2e/harness.mjs';
import { startStand } from '../page/e2e/stand.mjs';
import { connect, openPanel, press } from '../page/e2e/sync-panel.mjs';
import { runWindowsApp, startWindowsApp, windowsPath } from './wine.mjs';

const SAMPLE = fileURLToPath(new URL('../support/sample.json', import.meta.url));

const persian = (n) => String(n).replace(/\d/g, (d) => '۰۱۲۳۴۵۶۷۸۹'[d]);

/**
 * Runs the program of the user whose settings are in `appdata` on `port`, which is taken, and
 * gives its exit code, the messages it would have shown and the addresses it would have opened.
 */
async function startOnTaken(appdata, port, name) {
  const said = join(home, `${name}-said`);
  const opened = join(home, `${name}-opened`);
  const run = runWindowsApp(appdata, {
    SARVEL_TEST_PORT: String(port),
    SARVEL_TEST_MESSAGES_FILE: windowsPath(said),
    SARVEL_TEST_OPENED_FILE: windowsPath(opened),
  });
  const { code } = await run.exited;
  const lines = async (file) => (await readFile(file, 'utf8').catch(() => '')).split('\n').filter(Boolean);
  return { code, said: await lines(said), opened: await lines(opened) };
}

let home;
let appdata;
let app;
let store;
let browser;
before(async () => {
  home = await mkdtemp(join(tmpdir(), 'sarvel-wine-'));
  appdata = join(home, 'Users', 'علی', 'AppData', 'Roaming');
  await mkdir(appdata, { recursive: true });
  store = await startStand({ data: SAMPLE });
  // Five pauses of 0 s: a failing store read gives up at once.
  app = await startWindowsApp(appdata, { SARVEL_TEST_PAUSES: '0,0,0,0,0' });
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await app?.stop();
  await store?.stop();
  if (home) await rm(home, { recursive: true, force: true });
});

describe('the Windows program under wine', () => {
  it('serves the page with its title and header', async () => {
    const s = await openPage(browser, app.url);
    assert.match(await s.page.title(), /^Sarvel Price Manager/);
    assert.equal(await s.page.textContent('header.top h1'), 'Sarvel Price Manager');
    await s.close();
  });

  it('keeps the secret under DPAPI in the Persian user folder, tests the store and reads its catalog', async () => {
    const s = await openPage(browser, app.url);
    const { page } = s;
    await openPanel(page);
    assert.deepEqual(await connect(page, store), { text: 'تنظیمات اتصال ذخیره شد.', kind: 'woo-status ok' });
    const file = await readFile(join(appdata, 'SarvelPriceManager', 'woocommerce-readonly.json'), 'utf8');
    assert.ok(!file.includes(store.secret), 'the secret is not stored in the clear');
    assert.match(JSON.parse(file).secret, /^dpapi:[A-Za-z0-9+/]+=*$/);
    assert.equal(JSON.parse(file).url, store.url);

    await store.control('DELETE', 'log');
    assert.deepEqual(await press(page, 'تست اتصال'), { text: 'اتصال موفق است.', kind: 'woo-status ok' });
    const read = await press(page, 'خواندن کل محصولات سایت');
    assert.equal(read.kind, 'woo-status ok');
    assert.match(read.text, /^خواندن کاتالوگ سایت کامل شد: [۰-۹٬]+ محصول دریافت شد\.$/);
    const log = await store.control('GET', 'log');
    assert.ok(log.length > 1 && log.every((e) => e.status === 200), 'every store request was answered 200');
    const all = await (await app.fetch('/woo/all', { method: 'POST' })).json();
    assert.equal(all.items.length, (await store.control('GET', 'items')).length);
    await s.close();
  });

  it('keeps the price list in the Persian user folder and offers it back to a fresh browser', async () => {
    const s = await openPage(browser, app.url, { beforeLoad: (page) => page.clock.install() });
    await s.page.evaluate(() => saveAll([{ id: 1, name: 'چای', price: 1000, status: 'موجود', stock: 1 }]));
    await s.page.reload();
    await s.page.waitForSelector('#tbody tr');
    await s.page.clock.runFor(10_000);
    const file = join(appdata, 'SarvelPriceManager', 'list', 'state.json');
    let kept;
    for (let tries = 0; tries < 200 && !kept; tries++) {
      kept = await readFile(file, 'utf8').catch(() => undefined);
      if (!kept) await new Promise((resolve) => setTimeout(resolve, 100));
    }
    assert.equal(JSON.parse(kept).products[0].name, 'چای');
    await s.close();

    const fresh = await openPage(browser, app.url);
    await fresh.page.waitForFunction(() => readAll().then((all) => all.length === 1));
    // The dialog's event may reach this process a moment after the page went on.
    for (let tries = 0; tries < 100 && !fresh.dialogs.length; tries++) await new Promise((resolve) => setTimeout(resolve, 50));
    assert.match(fresh.dialogs[0].message, /^فهرست قیمتی در این رایانه نگه داشته شده است \(۱ کالا،/);
    await fresh.close();
  });

  it('a second start opens the browser through rundll32 on the first and ends at once', async () => {
    // wine hands rundll32 url.dll,FileProtocolHandler on to xdg-open: a stand-in records the address.
    const bin = join(home, 'bin');
    const said = join(home, 'opened');
    await mkdir(bin, { recursive: true });
    await writeFile(join(bin, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$@" > '${said}'\n`);
    await chmod(join(bin, 'xdg-open'), 0o755);
    const second = runWindowsApp(appdata, { SARVEL_TEST_PORT: String(app.port), PATH: `${bin}:${process.env.PATH}` });
    assert.deepEqual(await second.exited, { code: 0, signal: null }, second.stderr());
    assert.equal((await app.fetch('/app/')).status, 200, 'the first instance still serves');
    for (;;) {
      const opened = await readFile(said, 'utf8').catch(() => '');
      if (opened) {
        assert.equal(opened, `${app.url}\n`);
        break;
      }
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  });

  it('a port held by another program: its message, a non-zero exit and no browser', async () => {
    const other = createServer((request, reply) => reply.end('<p>another program</p>'));
    await new Promise((resolve) => other.listen(0, '127.0.0.1', resolve));
    const { port } = other.address();
    try {
      const { code, said, opened } = await startOnTaken(appdata, port, 'foreign');
      assert.notEqual(code, 0);
      assert.equal(said.length, 1);
      assert.match(said[0], new RegExp(`^برنامه باز نشد: درگاه ${persian(port)} این رایانه، .* در دست برنامهٔ دیگری است\\.`));
      assert.deepEqual(opened, []);
    } finally {
      await new Promise((resolve) => other.close(resolve));
    }
  });

  it('a second Windows user cannot reach the first one\'s program: his start is refused with its message', async () => {
    const rezasAppdata = join(home, 'Users', 'رضا', 'AppData', 'Roaming');
    await mkdir(rezasAppdata, { recursive: true });
    const { code, said, opened } = await startOnTaken(rezasAppdata, app.port, 'second-user');
    assert.notEqual(code, 0);
    assert.equal(said.length, 1);
    assert.match(said[0], new RegExp(`^برنامه باز نشد: این برنامه هم‌اکنون در حساب کاربری دیگری از این رایانه باز است و درگاه ${persian(app.port)} را در دست دارد\\.`));
    assert.deepEqual(opened, []);
    const token = (file) => readFile(join(file, 'SarvelPriceManager', 'launch-token'), 'utf8');
    assert.notEqual(await token(rezasAppdata), await token(appdata), 'each user has a token of his own');
    assert.equal((await app.fetch('/app/')).status, 200, 'the first user\'s program still serves');
  });
});
