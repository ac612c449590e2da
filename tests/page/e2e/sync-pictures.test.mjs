// Store products brought into the list with their store pictures («با عکس»), in Chromium against
// the real executable and the stand-in store serving its uploads as WordPress does.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { openPanel, press, status } from './sync-panel.mjs';
import { syncForTests } from './sync-setup.mjs';
import { drawn, pictureFile, pictureShape, storedRecords } from './pricebook-helpers.mjs';

const UPLOADS = '/wp-content/uploads/';
// Two that come, a shirt whose small size has a picture of its own and whose medium takes the
// shirt's, a product with none, and three whose pictures cannot come: missing, sent to another
// host, and beyond 2 MB.
const CATALOG = [
  { name: 'چای سیاه', sku: 'TEA', regular_price: '185000', images: ['2024/03/tea.png', '2024/03/tea-back.png'] },
  {
    name: 'پیراهن', type: 'variable', images: ['2024/03/shirt.png'],
    variations: [
      { name: 'پیراهن', sku: 'SH-S', regular_price: '450000', image: '2024/03/shirt-s.png', attributes: [{ id: 1, name: 'سایز', option: 'S' }] },
      { name: 'پیراهن', sku: 'SH-M', regular_price: '460000', attributes: [{ id: 1, name: 'سایز', option: 'M' }] },
    ],
  },
  { name: 'نبات', sku: 'NAB', regular_price: '90000' },
  { name: 'قهوه', sku: 'COF', regular_price: '320000', images: ['2024/03/missing.png'] },
  { name: 'زعفران', sku: 'SAF', regular_price: '410000', images: ['2024/03/moved.png'] },
  { name: 'عسل', sku: 'HON', regular_price: '280000', images: ['2024/03/huge.jpg'] },
];

const running = syncForTests({ catalog: CATALOG, connected: true });

/** Puts a file among the stand-in's uploads. */
async function upload(file, bytes, type) {
  const reply = await fetch(`${running.store.url}/__stand/uploads/${file}`, {
    method: 'PUT', headers: { 'Content-Type': type }, body: bytes,
  });
  assert.equal(reply.status, 200);
}

/** The list empty, the pictures uploaded, the panel open on the products only in the store, «با عکس» on. */
async function storeOnlyView() {
  const s = await running.open();
  const { page } = s;
  await drawn(page);
  await upload('2024/03/tea.png', await pictureFile(page, 1800, 1200), 'image/png');
  await upload('2024/03/shirt.png', await pictureFile(page, 600, 800, 'image/jpeg'), 'image/jpeg');
  await upload('2024/03/shirt-s.png', await pictureFile(page, 300, 300), 'image/png');
  await upload('2024/03/huge.jpg', Buffer.alloc(2 * 1024 * 1024 + 1, 7), 'image/jpeg');
  const elsewhere = running.store.url.replace('127.0.0.1', 'localhost') + UPLOADS + '2024/03/tea.png';
  await running.store.control('POST', 'faults', {
    path: '/wp-content/uploads/2024/03/moved\\.png', status: 302, headers: { Location: elsewhere },
  });
  await openPanel(page);
  assert.equal((await press(page, 'خواندن کل محصولات سایت')).text, 'خواندن کاتالوگ سایت کامل شد: ۶ محصول دریافت شد.');
  await page.locator('#wooFilters').getByRole('button', { name: 'فقط در سایت', exact: true }).click();
  await page.check('#wooWithPictures');
  return s;
}

describe('bringing store products with their pictures', () => {
  it('adds each with its first store picture shrunk as the editor shrinks, and names those without', async () => {
    const s = await storeOnlyView();
    const { page } = s;
    // The pictures are held at the store while the page says what it waits for.
    await running.store.control('POST', 'hold', { path: '/wp-content/uploads/.*' });
    await page.locator('#wooModal').getByRole('button', { name: 'افزودن به فهرست', exact: true }).click();
    await running.store.control('GET', 'held?count=4');
    assert.deepEqual(await status(page), { text: 'در حال گرفتن عکس‌های ۷ کالا از سایت...', kind: 'woo-status info' });
    assert.equal(await page.isVisible('#wooProgress'), true);
    assert.equal(await page.textContent('#wooProgressText'), 'عکس ۰ از ۶');
    assert.deepEqual(await storedRecords(page), [], 'nothing is added before the pictures are in');
    await running.store.control('POST', 'release');

    await page.waitForFunction(() => !document.getElementById('wooStatus').textContent.startsWith('در حال'));
    assert.deepEqual(await status(page), {
      text: 'افزودن به فهرست تمام شد: ۷ کالا افزوده شد (۲ تنوع). عکس ۳ کالا از سایت آورده شد. '
        + '۳ کالا بی‌عکس ماند، چون عکس آن از سایت گرفته نشد: قهوه، زعفران، عسل.',
      kind: 'woo-status ok',
    });
    assert.ok(s.dialogs[0].message.includes('عکس اول هر محصول هم از سایت گرفته و کوچک می‌شود'), s.dialogs[0].message);
    assert.equal(await page.isVisible('#wooProgress'), false);

    const stored = await storedRecords(page);
    const picture = async (sku) => {
      const { imageName, imageData } = stored.find((p) => p.sku === sku);
      return [imageName, imageData && await pictureShape(page, imageData)];
    };
    assert.deepEqual(await picture('TEA'), ['tea.png', 'image/jpeg 900x600']);
    assert.deepEqual(await picture('SH-S'), ['shirt-s.png', 'image/jpeg 300x300']);
    assert.deepEqual(await picture('SH-M'), ['shirt.png', 'image/jpeg 600x800']);
    for (const sku of ['NAB', 'COF', 'SAF', 'HON']) assert.deepEqual(await picture(sku), ['', ''], sku);

    // Each picture asked for once, never the second one of a product, never with the store's key.
    const asked = (await running.store.control('GET', 'log')).filter((e) => e.path.startsWith(UPLOADS));
    assert.deepEqual(asked.map((e) => e.path.slice(UPLOADS.length)).sort(),
      ['2024/03/huge.jpg', '2024/03/missing.png', '2024/03/moved.png', '2024/03/shirt-s.png', '2024/03/shirt.png',
        '2024/03/tea.png']);
    for (const e of asked) assert.equal(e.headers.authorization, undefined, e.path);
    await s.close();
  });

  it('adds nothing when the user stops it while the pictures come', async () => {
    const s = await storeOnlyView();
    const { page } = s;
    await running.store.control('POST', 'hold', { path: '/wp-content/uploads/.*' });
    await page.locator('#wooModal').getByRole('button', { name: 'افزودن به فهرست', exact: true }).click();
    await running.store.control('GET', 'held?count=4');
    await page.click('#wooStop');
    await running.store.control('POST', 'release');
    await page.waitForFunction(() => !document.getElementById('wooStatus').textContent.startsWith('در حال'));
    assert.deepEqual(await status(page), {
      text: 'گرفتن عکس‌ها به درخواست شما متوقف شد و چیزی به فهرست افزوده نشد.', kind: 'woo-status info',
    });
    assert.deepEqual(await storedRecords(page), []);
    await s.close();
  });
});
