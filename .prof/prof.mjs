// The price list kept on disk, at 5,000 products of which 1,000 have pictures: the time from
// restoring a backup to the whole list being on disk, then for one price typed in the list the
// bytes sent to the program and the page's main-thread work from the key press until the program
// has written it. Prints one line. Needs SARVEL_EXE (scripts/bench sets it).
import { rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { writeFileSync } from 'node:fs';
import { launchBrowser, openPage, startApp } from '../tests/page/e2e/harness.mjs';
import { sampleProducts, samplePictures } from '../tests/page/e2e/sample-products.mjs';

const PRODUCTS = 5000;
const WITH_PICTURES = 1000;

const app = await startApp({ env: { SARVEL_TEST_NO_KEPT_LIST: '0' } });
const browser = await launchBrowser();
const kept = async () => (await fetch(`${app.origin}/keep/summary`)).json();
async function keptWhen(check) {
  for (;;) {
    const summary = await kept();
    if (check(summary)) return summary;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

try {
  const s = await openPage(browser, app.url);
  const { page } = s;
  await page.waitForSelector('#tbody tr');
  const pictures = await samplePictures(page, 20, 900);
  const products = sampleProducts(PRODUCTS, { pictures, withPictures: WITH_PICTURES });
  const file = join(tmpdir(), `sarvel-kept-bench-${process.pid}.json`);
  await writeFile(file, JSON.stringify({ settings: {}, categories: [], products, adText: '' }));

  // Every request to the program, in order; the events may come a little after the requests.
  const sent = [];
  page.on('request', (r) => { if (r.url().includes('/keep/') && r.method() === 'POST') sent.push(r.postData() ?? ''); });
  const restored = new Promise((resolve) => page.on('dialog', (d) => d.type() === 'alert' && resolve()));
  const started = performance.now();
  await page.setInputFiles('#backupInput', file);
  await restored;
  await rm(file);
  const whole = await keptWhen((k) => k.count === PRODUCTS);
  const toDisk = performance.now() - started;

  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const taskTime = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  await page.click('#tbody input.inline-price');
  await page.keyboard.press('Control+a');
  await page.keyboard.type('123456');
  const events = [];
  cdp.on('Tracing.dataCollected', ({ value }) => events.push(...value));
  const done = new Promise((r) => cdp.once('Tracing.tracingComplete', r));
  await cdp.send('Tracing.start', { categories: 'devtools.timeline,disabled-by-default-devtools.timeline', transferMode: 'ReportEvents' });
  const before = await taskTime();
  await page.keyboard.press('Enter');
  await keptWhen((k) => k.revision === whole.revision + 1);
  const work = (await taskTime()) - before;
  await cdp.send('Tracing.end');
  await done;
  const main = events.find((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain');
  const mine = events.filter((e) => e.ph === 'X' && e.pid === main.pid && e.tid === main.tid && e.dur).sort((x, y) => x.ts - y.ts || y.dur - x.dur);
  const t0 = mine.find((e) => e.name === 'RunTask')?.ts ?? 0;
  for (const e of mine.filter((e) => e.name === 'RunTask').sort((x, y) => y.dur - x.dur).slice(0, 12)) {
    const inside = mine.filter((c) => c !== e && c.ts >= e.ts && c.ts + c.dur <= e.ts + e.dur).map((c) => c.name + (c.args?.data?.functionName ? '(' + c.args.data.functionName + ')' : '') + (c.args?.data?.type ? '[' + c.args.data.type + ']' : '') + ' ' + (c.dur / 1000).toFixed(1));
    console.log(((e.ts - t0) / 1000).toFixed(0), 'ms:', (e.dur / 1000).toFixed(1), inside.slice(0, 6).join(', '));
  }
  const by = new Map();
  for (const e of events) if (e.ph === 'X' && e.pid === main.pid && e.tid === main.tid && e.dur) by.set(e.name, (by.get(e.name) ?? 0) + e.dur / 1000);
  console.log([...by].sort((x, y) => y[1] - x[1]).slice(0, 20).map(([k, v]) => k + ' ' + v.toFixed(1)).join('\n'));
  const afterWhole = sent.slice(sent.findIndex((body) => body.includes('"whole":true')) + 1);

  console.log(`kept-copy: ${PRODUCTS} products (${WITH_PICTURES} with pictures): restored to on disk in `
    + `${(toDisk / 1000).toFixed(1)} s; one price typed: ${afterWhole.reduce((a, b) => a + b.length, 0)} bytes sent, `
    + `${(work * 1000).toFixed(1)} ms of main-thread work until kept`);
  await s.close();
} finally {
  await browser.close();
  await app.stop();
}
