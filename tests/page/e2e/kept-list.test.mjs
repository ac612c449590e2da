// The price list the program keeps on disk, in Chromium against the real executable: a list is
// kept whole, one edit sends one record, a new browser profile is offered the list and gets it
// back exactly, dated versions follow the program's clock (a file the test moves), and a browser
// that missed another's changes asks before its list takes the place. The page's timers run on
// Playwright's clock.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { access, readdir, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchBrowser, nextDialogs, openPage, startApp } from './harness.mjs';
import { sampleProducts, samplePictures } from './sample-products.mjs';

const DAY = 86_400_000;
const clockFile = join(tmpdir(), `sarvel-kept-clock-${process.pid}`);
let now = Date.UTC(2026, 11, 16, 8);
const running = {};

const holdFile = join(tmpdir(), `sarvel-kept-hold-${process.pid}`);
const keptEnv = { SARVEL_TEST_NO_KEPT_LIST: '0', SARVEL_TEST_HOLD_KEPT_WRITE: holdFile };

before(async () => {
  await writeFile(clockFile, String(now));
  running.app = await startApp({ env: { ...keptEnv, SARVEL_TEST_NOW_FILE: clockFile } });
  running.browser = await launchBrowser();
});
after(async () => {
  await running.browser?.close();
  await running.app?.stop();
  await rm(clockFile, { force: true });
  await rm(holdFile, { force: true });
  await rm(`${holdFile}.held`, { force: true });
  await rm(running.app?.dataDir, { recursive: true, force: true });
});

const kept = async (path = '/keep/summary') => (await running.app.fetch(path)).json();

/** Resolves once the kept list's summary passes `check`; the program writes a moment after the page sends. */
async function keptWhen(check) {
  for (let tries = 0; tries < 200; tries++) {
    const summary = await kept();
    if (check(summary)) return summary;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`the kept list never came to the state awaited: ${JSON.stringify(await kept())}`);
}

/** Resolves once `check` holds; `what` names it when it never does. */
async function until(check, what) {
  for (let tries = 0; tries < 200; tries++) {
    if (await check()) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`${what} never came`);
}

/**
 * A fresh browser profile on the page's clock, with every request to "/keep/" recorded. It opens
 * on a blank page: the app, opened by the caller, may offer the kept list as it starts.
 */
async function browserProfile() {
  const s = await openPage(running.browser, 'about:blank', { beforeLoad: (page) => page.clock.install() });
  s.sent = [];
  s.page.on('request', (request) => {
    if (new URL(request.url()).pathname.startsWith('/keep/') && request.method() === 'POST') {
      s.sent.push({ path: new URL(request.url()).pathname, body: request.postData() ?? '' });
    }
  });
  return s;
}

async function editPrice(page, id, typed) {
  await page.click(`#tbody input.inline-price[data-id="${id}"]`);
  await page.keyboard.press('Control+a');
  await page.keyboard.type(typed);
  await page.keyboard.press('Enter');
  await page.waitForSelector(`#tbody input.inline-price[data-id="${id}"].saved`);
}

/** The stored records with their pictures, an empty picture as none. */
const stored = (page) => page.evaluate(() => readAll()).then((all) => all.map(({ imageData, ...p }) => (
  imageData ? { ...p, imageData } : p)).sort((a, b) => a.id - b.id));

describe('the price list kept on disk', () => {
  let first;
  let second;

  it('keeps a list whole, then one edit as one record, and offers it back exactly to a new browser', async () => {
    first = await browserProfile();
    const { page } = first;
    await page.goto(running.app.url);
    const pictures = await samplePictures(page, 3, 300);
    await page.evaluate((records) => saveAll(records), sampleProducts(30, { pictures, withPictures: 10 }));
    await page.reload();
    await page.waitForSelector('#tbody tr');
    await page.clock.runFor(10_000);
    const whole = await keptWhen((s) => s.count === 30);
    assert.equal(whole.pictures.length, 3, 'each picture kept once');

    // The browser tells of a request a moment after it went; the whole list's is awaited so
    // that what the edit sends is all that is recorded next.
    await until(() => first.sent.some((r) => r.body.includes('"whole":true')), 'the whole list\'s request');
    first.sent.length = 0;
    await editPrice(page, 7, '123456');
    await page.clock.runFor(10_000);
    await keptWhen((s) => s.revision === whole.revision + 1);
    assert.deepEqual(first.sent.map((r) => r.path), ['/keep/change']);
    const edit = JSON.parse(first.sent[0].body);
    assert.deepEqual(edit.products.map((p) => [p.id, p.price]), [[7, 123456]]);
    assert.ok(first.sent[0].body.length < 10_000, `${first.sent[0].body.length} bytes for one price`);

    second = await browserProfile();
    const offered = nextDialogs(second, 2);
    await second.page.goto(running.app.url);
    const [question] = await offered;
    assert.match(question, /^فهرست قیمتی در این رایانه نگه داشته شده است \(۳۰ کالا، آخرین تغییر .+\)\. این فهرست بازگردانده شود؟$/);
    assert.deepEqual(await stored(second.page), await stored(page));
  });

  it('dates versions by the program\'s clock and lists them to bring back', async () => {
    const { page } = second;
    now += DAY;
    await writeFile(clockFile, String(now));
    const before = await kept();
    await editPrice(page, 8, '2000');
    await page.clock.runFor(10_000);
    await keptWhen((s) => s.revision === before.revision + 1);
    const versions = await kept('/keep/versions');
    // The state at the first change of each day, and of the week.
    assert.deepEqual(versions.map((v) => [v.name, v.count]),
      [['day-2026-12-17', 30], ['day-2026-12-16', 30], ['week-2026-12-14', 30]]);

    await page.getByRole('button', { name: 'نسخه‌های نگه‌داشته', exact: true }).click();
    await page.waitForSelector('#keptVersions tbody tr');
    const rows = await page.$$eval('#keptVersions tbody tr', (trs) => trs.map((tr) => [...tr.cells].slice(0, 3).map((td) => td.textContent)));
    assert.deepEqual(rows.map((r) => [r[0], r[2]]),
      [['آخرین فهرست', '۳۰'], ['آغاز روز', '۳۰'], ['آغاز روز', '۳۰'], ['آغاز هفته', '۳۰']]);
    await page.getByRole('button', { name: 'بستن', exact: true }).last().click();
  });

  it('asks a browser that missed another\'s change before its own list takes the place', async () => {
    const { page } = first;
    const before = await kept();
    const asked = nextDialogs(first, 1);
    await editPrice(page, 9, '999');
    await page.clock.runFor(10_000);
    const [question] = await asked;
    assert.match(question, /^فهرست نگه‌داشته در این رایانه را مرورگر دیگری در .+ تغییر داده است\.\nفهرست این مرورگر جای آن را بگیرد؟/);
    const summary = await keptWhen((s) => s.revision === before.revision + 1);
    const list = await kept('/keep/list');
    assert.equal(list.products.find((p) => p.id === 9).price, 999);
    assert.equal(list.products.find((p) => p.id === 8).price, (await stored(page)).find((p) => p.id === 8).price,
      'the list of this browser, as the user chose');
    assert.ok((await kept('/keep/versions'))[0].name.startsWith('before-'), 'the replaced list stays a version');
    assert.equal(summary.count, 30);
    await first.close();
    await second.close();
  });

  it('leaves the last complete list readable when the program dies while writing', async () => {
    const third = await browserProfile();
    const offered = nextDialogs(third, 2);
    await third.page.goto(running.app.url);
    await offered;
    const before = await stored(third.page);
    const folder = running.app.dataDir;

    await writeFile(holdFile, '');
    await editPrice(third.page, 10, '7777');
    await third.page.clock.runFor(10_000);
    // The program writes this file when it has stopped where the test holds it.
    await until(() => access(`${holdFile}.held`).then(() => true, () => false), 'the held write');
    await rm(holdFile);
    await running.app.cut();
    await third.close();

    running.app = await startApp({ env: { ...keptEnv, SARVEL_TEST_NOW_FILE: clockFile }, folder });
    const fourth = await browserProfile();
    const offeredAgain = nextDialogs(fourth, 2);
    await fourth.page.goto(running.app.url);
    await offeredAgain;
    assert.deepEqual(await stored(fourth.page), before, 'the list as it was before the cut write');
    const left = await readdir(join(folder, 'SarvelPriceManager', 'list')).catch(() => null);
    assert.ok(left, 'the kept list\'s folder is where the test looks');
    assert.deepEqual(left.filter((name) => name.startsWith('.')), [], 'the half-written file is swept');
    await fourth.close();
  });
});
