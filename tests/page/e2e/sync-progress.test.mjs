// Following a store operation in the sync panel: the progress box and its stop button during a
// scan held on the stand-in's latch, a failing match that leaves the tables, and the match that
// stands on the last read of the store. Chromium against the real executable and the stand-in;
// the page's timers run on Playwright's clock.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { connect, openPanel, press, seed, status } from './sync-panel.mjs';
import { syncForTests } from './sync-setup.mjs';

const CATALOG = [
  { name: 'هماهنگ', sku: 'A1', regular_price: '100' },
  { name: 'پیراهن', type: 'variable', variations: [{ name: 'آبی', sku: 'V1', regular_price: '500' }] },
];
const PRODUCTS = [
  { id: 1, sku: 'A1', name: 'هماهنگ', price: 1000, status: 'موجود', stock: 1 },
  { id: 2, sku: 'N1', name: 'تازه', price: 1500, status: 'موجود', stock: 1 },
];
const MATCHED = 'تطبیق کامل شد. کالاهای فقط در Sarvel را می‌توانید انتخاب و به‌صورت پیش‌نویس در سایت ایجاد کنید.';

const running = syncForTests({ catalog: CATALOG });

/**
 * A page on Playwright's clock, connected, with the price list seeded, the store read and a match
 * drawn on that read.
 */
async function matched() {
  const s = await running.open({ beforeLoad: (page) => page.clock.install() });
  await seed(s.page, PRODUCTS);
  await openPanel(s.page);
  assert.equal((await connect(s.page, running.store)).text, 'تنظیمات اتصال ذخیره شد.');
  assert.equal((await press(s.page, 'خواندن کل محصولات سایت')).kind, 'woo-status ok');
  await running.store.control('DELETE', 'log');
  assert.equal((await press(s.page, 'تطبیق قیمت و موجودی')).text, MATCHED);
  return s;
}

const tables = (page) => page.$eval('#wooModal', (m) => [
  m.querySelector('#wooResults').innerHTML, m.querySelector('#wooMatchedResults').innerHTML,
  m.querySelector('#wooSummary').innerHTML]);
const storeReads = async () => (await running.store.control('GET', 'log')).filter((e) => e.method === 'GET').length;

describe('a store operation under way', () => {
  it('shows its progress and stops at "توقف", keeping the earlier tables', async () => {
    const s = await matched();
    const { page } = s;
    const before = await tables(page);
    await running.store.control('POST', 'hold', { path: 'products' });
    await page.locator('#wooModal').getByRole('button', { name: 'خواندن کل محصولات سایت', exact: true }).click();
    assert.equal((await running.store.control('GET', 'held?count=1')).held, 1);
    assert.equal(await page.isVisible('#wooProgress'), true);
    await page.clock.runFor(1000);
    await page.waitForFunction(() => document.getElementById('wooProgressText').textContent.startsWith('صفحه ۰ از ۱'));

    await page.getByRole('button', { name: 'توقف', exact: true }).click();
    await page.clock.runFor(1000);
    await page.waitForFunction(() => document.getElementById('wooProgressText').textContent.includes('در حال توقف'));
    await running.store.control('POST', 'release');
    await page.waitForFunction(() => !document.getElementById('wooStatus').textContent.startsWith('در حال'));
    assert.deepEqual(await status(page), {
      text: 'خواندن به درخواست شما متوقف شد؛ چیزی در سایت تغییر نکرد.',
      kind: 'woo-status info',
    });
    assert.equal(await page.isVisible('#wooProgress'), false);
    assert.deepEqual(await tables(page), before);
    await s.close();
  });

  it('a failing match leaves the earlier tables', async () => {
    const s = await matched();
    const { page } = s;
    const before = await tables(page);
    await running.store.control('POST', 'faults', { path: 'products', status: 500, body: 'down' });
    const failed = await press(page, 'خواندن دوباره سایت');
    assert.equal(failed.kind, 'woo-status err');
    assert.match(failed.text, /^خطا در تطبیق: محصولات اصلی صفحه ۱ پس از ۶ تلاش ناموفق بود/);
    assert.deepEqual(await tables(page), before);
    await s.close();
  });
});

describe('the progress bar over a scan with variations', () => {
  it('only moves forward, from the product pages through the variation listings, and closes at the end', async () => {
    // Two pages of products, twenty of them variable with one variation each.
    const catalog = Array.from({ length: 50 }, (_, i) => (i % 5 < 2
      ? { name: `پیراهن ${i}`, type: 'variable', variations: [{ name: 'آبی', sku: `V${i}`, regular_price: '500' }] }
      : { name: `کالا ${i}`, sku: `S${i}`, regular_price: '100' }));
    await running.store.control('PUT', 'catalog', catalog);
    const s = await running.open({ beforeLoad: (page) => page.clock.install() });
    const { page } = s;
    await openPanel(page);
    await connect(page, running.store);
    const done = () => page.$eval('#wooStatus', (line) => !line.textContent.startsWith('در حال'));
    const sample = async () => {
      await page.clock.runFor(1000);
      return page.$eval('#wooProgressBar', (bar) => bar.value);
    };
    // The first sample while the second page of products is held; then, each answer a little late,
    // as many as the scan's own pace allows.
    await running.store.control('POST', 'hold', { path: 'products', page: 2 });
    await running.store.control('POST', 'delay', { ms: 40 });
    await page.locator('#wooModal').getByRole('button', { name: 'خواندن کل محصولات سایت', exact: true }).click();
    assert.equal((await running.store.control('GET', 'held?count=1')).held, 1);
    const samples = [await sample()];
    await running.store.control('POST', 'release');
    while (!(await done())) samples.push(await sample());
    await running.store.control('POST', 'delay', { ms: 0 });
    assert.ok(samples[0] > 0, JSON.stringify(samples));
    samples.forEach((share, i) => assert.ok(i === 0 || share >= samples[i - 1], JSON.stringify(samples)));
    assert.equal(await page.isVisible('#wooProgress'), false);
    assert.equal((await status(page)).text, 'خواندن کاتالوگ سایت کامل شد: ۵۰ محصول دریافت شد.');
    await s.close();
  });
});

describe('the match after a read of the store', () => {
  it('stands on that read and says so; "خواندن دوباره سایت" reads again', async () => {
    const s = await matched();
    const { page } = s;
    assert.equal(await storeReads(), 0, 'the match read the store again');
    const note = await page.textContent('#wooScanTime');
    assert.match(note, /^بر پایه خواندن سایت در ساعت [۰-۹]{1,2}:[۰-۹]{2}:[۰-۹]{2}$/);
    assert.equal(await page.isVisible('#wooScanNote'), true);

    assert.equal((await press(page, 'خواندن دوباره سایت')).text, MATCHED);
    assert.equal(await storeReads(), 2, 'products and the variations of the variable product');
    assert.equal(await page.isVisible('#wooScanNote'), false);
    await s.close();
  });
});
