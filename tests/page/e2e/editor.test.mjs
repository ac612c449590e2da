// The product editor as the user drives it: adding with a picture, editing in tomans, the checks,
// Enter-to-save, deleting, and what the user is told when the browser refuses a write.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { appForTests } from './harness.mjs';
import { listText, openPriceBook, pictureFile, pictureShape } from './pricebook-helpers.mjs';

const running = appForTests();

const open = (options) => openPriceBook(running.browser, running.app.url, { categories: ['ابزار', 'روشنایی'], ...options });
const G = '\u066c';
const MONEY = ['#ePrice', '#eDiscountPrice', '#eSitePrice', '#ePurchasePrice', '#eWholesalePrice', '#eConsumerPrice'];

const stored = (page) => page.evaluate(() => readAll());
const isOpen = (page) => page.$eval('#modal', (m) => m.classList.contains('show'));
const closed = (page) => page.waitForSelector('#modal', { state: 'hidden' });

async function newProduct(page, fields) {
  await page.click('text=+ محصول جدید');
  for (const [selector, value] of Object.entries(fields)) {
    if (selector === '#eCat' || selector === '#eStatus') await page.selectOption(selector, value);
    else await page.fill(selector, value);
  }
}

describe('adding a product', () => {
  it('stores every field, a JPEG of the picture at most 900 pixels, and shows it after a reload', async () => {
    const s = await open();
    const { page } = s;
    await page.click('text=+ محصول جدید');
    assert.equal(await page.textContent('#productModalTitle'), 'محصول جدید');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'eName');
    assert.equal(await page.inputValue('#eCat'), 'ابزار');
    assert.equal(await page.inputValue('#eStatus'), 'موجود');

    await page.fill('#eSku', ' DR-100 ');
    await page.fill('#eName', ' دریل شارژی ');
    await page.fill('#eDescription', ' دو باتری ');
    await page.selectOption('#eCat', 'روشنایی');
    await page.fill('#ePrice', '2500000');
    await page.fill('#eSitePrice', '۲۴۰۰۰۰۰');
    await page.fill('#eUrl', 'shop.ir/drill');
    await page.setInputFiles('#eImage', { name: 'drill.png', mimeType: 'image/png', buffer: await pictureFile(page, 1800, 1200) });
    await page.waitForFunction(() => document.getElementById('ePreview').src.startsWith('data:image/jpeg'));
    await page.click('#modal button:text("ذخیره")');
    await closed(page);

    const [record] = await stored(page);
    const { updatedAt, imageData, ...rest } = record;
    assert.deepEqual(rest, {
      id: 1, sku: 'DR-100', name: 'دریل شارژی', description: 'دو باتری', category: 'روشنایی',
      price: 2500000, discountPrice: 0, sitePrice: 2400000, purchasePrice: 0, wholesalePrice: 0, consumerPrice: 0,
      status: 'موجود', stock: 1, url: 'shop.ir/drill', imageName: 'drill.png',
      previousPrice: 0, priceChangedInBatch: false, isNew: true,
    });
    assert.match(updatedAt, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    assert.equal(await pictureShape(page, imageData), 'image/jpeg 900x600');
    assert.notEqual(await page.textContent('#updated'), '-');

    await page.reload();
    await page.waitForSelector('#tbody img.thumb[src]');
    assert.deepEqual(await listText(page), ['# روشنایی (۱ کالا)', `۱|DR-100|دریل شارژی|۲${G}۵۰۰${G}۰۰۰|۲${G}۴۰۰${G}۰۰۰|موجود`]);
    assert.equal(await page.getAttribute('#tbody img.thumb', 'src'), imageData);
    assert.equal(await page.getAttribute('#tbody img.thumb', 'alt'), 'دریل شارژی');
    await s.close();
  });

  it('stores every picture as JPEG, scaled only when its longer side exceeds 900 pixels', async () => {
    const s = await open();
    const { page } = s;
    const cases = [
      [800, 600, 'image/png', 'image/jpeg 800x600'],
      [901, 100, 'image/png', 'image/jpeg 900x100'],
      [1000, 2000, 'image/jpeg', 'image/jpeg 450x900'],
    ];
    for (const [width, height, type, want] of cases) {
      await newProduct(page, { '#eName': `${width}x${height}` });
      await page.setInputFiles('#eImage', { name: 'p', mimeType: type, buffer: await pictureFile(page, width, height, type) });
      // Saving at once waits for the picture that is still being compressed.
      await page.keyboard.press('Enter');
      await closed(page);
      const record = (await stored(page)).find((r) => r.name === `${width}x${height}`);
      assert.equal(await pictureShape(page, record.imageData), want, `${width}x${height}`);
    }
    await s.close();
  });

  it('refuses a file that is not a picture and keeps the picture it had', async () => {
    const s = await open();
    const { page } = s;
    await newProduct(page, { '#eName': 'x' });
    await page.setInputFiles('#eImage', { name: 'first.png', mimeType: 'image/png', buffer: await pictureFile(page, 40, 30) });
    await page.waitForFunction(() => document.getElementById('ePreview').src.startsWith('data:image/jpeg'));
    const preview = await page.getAttribute('#ePreview', 'src');
    await page.setInputFiles('#eImage', { name: 'notes.png', mimeType: 'image/png', buffer: Buffer.from('not a picture') });
    await page.waitForFunction(() => document.getElementById('eImage').files.length === 0);
    assert.equal(s.dialogs.length, 1);
    assert.match(s.dialogs[0].message, /عکس/);
    assert.equal(await page.getAttribute('#ePreview', 'src'), preview);
    await page.keyboard.press('Enter');
    await closed(page);
    const [record] = await stored(page);
    assert.deepEqual([record.imageName, record.imageData], ['first.png', preview]);
    await s.close();
  });

  it('gives the next id, and a deleted last id again', async () => {
    const s = await open({ products: [{ id: 1, name: 'a', category: 'ابزار' }, { id: 2, name: 'b', category: 'ابزار' }, { id: 5, name: 'e', category: 'ابزار' }] });
    const { page } = s;
    await newProduct(page, { '#eName': 'f' });
    await page.keyboard.press('Enter');
    await closed(page);
    assert.deepEqual((await stored(page)).map((r) => r.id), [1, 2, 5, 6]);
    await page.click('#tbody tr:has-text("f") button.danger');
    await page.waitForFunction(() => document.querySelectorAll('#tbody tr:not(.category-row)').length === 3);
    await newProduct(page, { '#eName': 'g' });
    await page.keyboard.press('Enter');
    await closed(page);
    assert.deepEqual((await stored(page)).map((r) => [r.id, r.name]), [[1, 'a'], [2, 'b'], [5, 'e'], [6, 'g']]);
    await s.close();
  });
});

describe('the checks', () => {
  it('asks for a name, leaving the money fields as bare digits and nothing written', async () => {
    const s = await open();
    const { page } = s;
    await newProduct(page, { '#eName': '   ', '#ePrice': '1234567' });
    assert.equal(await page.inputValue('#ePrice'), '1,234,567');
    await page.click('#modal button:text("ذخیره")');
    assert.deepEqual(s.dialogs, [{ type: 'alert', message: 'نام کالا را وارد کنید.' }]);
    assert.equal(await page.inputValue('#ePrice'), '1234567');
    assert.equal(await isOpen(page), true);
    assert.deepEqual(await stored(page), []);
    await s.close();
  });

  it('asks for a category when there is none', async () => {
    const s = await open({ categories: [] });
    const { page } = s;
    await newProduct(page, { '#eName': 'x' });
    assert.equal(await page.$$eval('#eCat option', (os) => os.length), 0);
    await page.keyboard.press('Enter');
    assert.deepEqual(s.dialogs, [{ type: 'alert', message: 'ابتدا یک دسته‌بندی ایجاد کنید.' }]);
    assert.deepEqual(await stored(page), []);
    await s.close();
  });

  it('asks for a category when the product\'s own is not among the choices', async () => {
    const s = await open({ products: [{ id: 1, name: 'x', category: ' ابزار ' }] });
    const { page } = s;
    await page.click('#tbody button:text("ویرایش")');
    assert.equal(await page.$eval('#eCat', (select) => select.selectedIndex), -1);
    await page.focus('#eName');
    await page.keyboard.press('Enter');
    assert.deepEqual(s.dialogs, [{ type: 'alert', message: 'ابتدا یک دسته‌بندی ایجاد کنید.' }]);
    assert.equal((await stored(page))[0].category, ' ابزار ');
    await s.close();
  });
});

describe('money fields', () => {
  it('keep only digits grouped by thousands, read Persian digits, and empty a lone 0 on focus', async () => {
    const s = await open({ products: [{ id: 1, name: 'x', category: 'ابزار', price: 0 }] });
    const { page } = s;
    await page.click('text=+ محصول جدید');
    await page.click('#ePrice');
    await page.keyboard.type('12a3,4');
    assert.equal(await page.inputValue('#ePrice'), '1,234');
    await page.click('#eSitePrice');
    await page.keyboard.type('۱۲a۳,۴');
    assert.equal(await page.inputValue('#eSitePrice'), '1,234');
    await page.click('#eDiscountPrice');
    await page.keyboard.type('0001234');
    assert.equal(await page.inputValue('#eDiscountPrice'), '0,001,234');
    await page.click('#modal button.secondary');

    await page.click('#tbody button:text("ویرایش")');
    assert.equal(await page.inputValue('#ePrice'), '0');
    await page.focus('#ePrice');
    assert.equal(await page.inputValue('#ePrice'), '');
    for (const field of MONEY) {
      assert.equal(await page.getAttribute(field, 'inputmode'), 'numeric', field);
      assert.equal(await page.getAttribute(field, 'placeholder'), 'مبلغ را وارد کنید', field);
    }
    await s.close();
  });

  it('open and save in tomans without changing untouched amounts', async () => {
    const s = await open({
      settings: { currency: 'toman' },
      products: [{
        id: 1, name: 'x', category: 'ابزار', status: 'ناموجود', price: 900, discountPrice: 905,
        sitePrice: 12345, purchasePrice: 700, wholesalePrice: 800, priceChangedInBatch: true, isNew: true,
      }],
    });
    const { page } = s;
    await page.click('#tbody button:text("ویرایش")');
    assert.equal(await page.textContent('#productModalTitle'), 'ویرایش کالا');
    const shown = await Promise.all(MONEY.map((f) => page.inputValue(f)));
    assert.deepEqual(shown, ['90', '91', '1,235', '70', '80', '0']);
    const labels = await page.$$eval('[data-currency-label]', (els) => els.map((e) => e.textContent));
    assert.deepEqual(labels, Array(6).fill('تومان'));

    await page.click('#modal button:text("ذخیره")');
    await closed(page);
    let [record] = await stored(page);
    assert.deepEqual(
      [record.price, record.discountPrice, record.sitePrice, record.purchasePrice, record.wholesalePrice, record.consumerPrice],
      [900, 905, 12345, 700, 800, 0],
    );
    assert.deepEqual([record.previousPrice, record.priceChangedInBatch, record.isNew, record.status, record.stock], [900, false, false, 'ناموجود', 0]);

    await page.click('#tbody button:text("ویرایش")');
    await page.fill('#ePrice', '95');
    await page.keyboard.press('Enter');
    await closed(page);
    [record] = await stored(page);
    assert.deepEqual([record.price, record.previousPrice], [950, 900]);
    assert.deepEqual(await listText(page), ['# ابزار (۱ کالا)', `۱||x|۹۵|۱${G}۲۳۴٫۵|ناموجود`]);
    await s.close();
  });
});

describe('Enter', () => {
  it('saves from a field, not with Shift, and makes a new line in the description', async () => {
    const s = await open();
    const { page } = s;
    await newProduct(page, { '#eName': 'x' });
    await page.focus('#eName');
    await page.keyboard.press('Shift+Enter');
    assert.equal(await isOpen(page), true);
    await page.focus('#eDescription');
    await page.keyboard.type('خط یک');
    await page.keyboard.press('Enter');
    await page.keyboard.type('خط دو');
    assert.equal(await page.inputValue('#eDescription'), 'خط یک\nخط دو');
    assert.equal(await isOpen(page), true);
    await page.focus('#eName');
    await page.keyboard.press('Enter');
    await closed(page);
    assert.deepEqual((await stored(page)).map((r) => [r.name, r.description]), [['x', 'خط یک\nخط دو']]);
    await s.close();
  });

  it('on a button presses that button', async () => {
    const s = await open();
    const { page } = s;
    await newProduct(page, { '#eName': 'x' });
    await page.focus('#modal button.secondary');
    await page.keyboard.press('Enter');
    await closed(page);
    assert.deepEqual(await stored(page), []);
    await s.close();
  });

  it('pressed twice while the first save is being written adds the product once', async () => {
    const s = await open();
    const { page } = s;
    await newProduct(page, { '#eName': 'x' });
    await page.evaluate(() => {
      const enter = () => document.getElementById('eName').dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
      enter();
      enter();
      saveEdit();
    });
    await closed(page);
    assert.deepEqual((await stored(page)).map((r) => r.id), [1]);
    assert.equal(await page.$$eval('#tbody tr:not(.category-row)', (rows) => rows.length), 1);
    await s.close();
  });
});

describe('deleting', () => {
  it('asks first, and deletes only when the user agrees', async () => {
    const s = await open({ products: [{ id: 1, name: 'دریل', category: 'ابزار' }, { id: 2, name: 'آچار', category: 'ابزار' }] });
    const { page } = s;
    const stamp = await page.textContent('#updated');
    s.acceptDialogs = false;
    await page.click('#tbody tr:has-text("دریل") button.danger');
    assert.deepEqual(s.dialogs, [{ type: 'confirm', message: 'کالای «دریل» حذف شود؟' }]);
    assert.equal((await stored(page)).length, 2);

    s.acceptDialogs = true;
    await page.click('#tbody tr:has-text("دریل") button.danger');
    await page.waitForFunction(() => document.querySelectorAll('#tbody tr:not(.category-row)').length === 1);
    assert.deepEqual((await stored(page)).map((r) => r.name), ['آچار']);
    assert.deepEqual(await listText(page), ['# ابزار (۱ کالا)', '۱||آچار|۰|۰|ناموجود']);
    assert.equal(await page.textContent('#updated'), stamp);
    await s.close();
  });
});

describe('a write that the browser refuses', () => {
  const refuse = (page, operation) => page.evaluate((op) => {
    window.realOperation = IDBObjectStore.prototype[op];
    IDBObjectStore.prototype[op] = () => { throw new DOMException('the disk is full', 'QuotaExceededError'); };
  }, operation);
  const alerted = (page) => page.waitForEvent('dialog', (d) => d.type() === 'alert').then((d) => d.message());
  const allow = (page, operation) => page.evaluate((op) => { IDBObjectStore.prototype[op] = window.realOperation; }, operation);

  it('leaves a new product out, says so, and a second try adds it once', async () => {
    const s = await open();
    const { page } = s;
    await refuse(page, 'put');
    await newProduct(page, { '#eName': 'x' });
    const told = alerted(page);
    await page.keyboard.press('Enter');
    assert.match(await told, /^ذخیره کالا انجام نشد.*the disk is full$/);
    assert.deepEqual(await listText(page), ['هنوز کالایی ندارید؛ با «+ محصول جدید» کالا بیفزایید یا با «ورود از Excel» فهرست خود را بیاورید.']);
    assert.equal(await isOpen(page), true);

    await allow(page, 'put');
    await page.keyboard.press('Enter');
    await closed(page);
    assert.deepEqual((await stored(page)).map((r) => [r.id, r.name]), [[1, 'x']]);
    assert.deepEqual(await listText(page), ['# ابزار (۱ کالا)', '۱||x|۰|۰|موجود']);
    await s.close();
  });

  it('puts an edited product back as it was', async () => {
    const s = await open({ products: [
      { id: 1, name: 'قدیم', category: 'ابزار', price: 100, status: 'موجود' },
      { id: 2, name: 'دیگر', category: 'ابزار', updatedAt: '2024-01-01T00:00:00.000Z' },
    ] });
    const { page } = s;
    await refuse(page, 'put');
    await page.click('#tbody tr:has-text("قدیم") button:text("ویرایش")');
    await page.fill('#eName', 'جدید');
    await page.fill('#ePrice', '200');
    const told = alerted(page);
    await page.keyboard.press('Enter');
    assert.match(await told, /^ذخیره کالا انجام نشد/);
    assert.deepEqual(await listText(page), ['# ابزار (۲ کالا)', '۱||دیگر|۰|۰|ناموجود', '۲||قدیم|۱۰۰|۰|موجود']);
    await page.click('#modal button.secondary');
    // Still undated, as a reload would read it: the refused save's time went with it.
    await page.selectOption('#sortBy', 'updated');
    assert.deepEqual((await listText(page)).slice(1).map((row) => row.split('|')[2]), ['دیگر', 'قدیم']);
    await page.click('#tbody tr:has-text("قدیم") button:text("ویرایش")');
    assert.deepEqual([await page.inputValue('#eName'), await page.inputValue('#ePrice')], ['قدیم', '100']);
    await s.close();
  });

  it('keeps a product whose delete was refused, and says so', async () => {
    const s = await open({ products: [{ id: 1, name: 'a', category: 'ابزار' }, { id: 2, name: 'b', category: 'ابزار' }] });
    const { page } = s;
    await refuse(page, 'delete');
    const told = alerted(page);
    await page.click('#tbody tr:has-text("a") button.danger');
    assert.match(await told, /^حذف کالا انجام نشد.*the disk is full$/);
    assert.deepEqual(await listText(page), ['# ابزار (۲ کالا)', '۱||a|۰|۰|ناموجود', '۲||b|۰|۰|ناموجود']);
    assert.equal((await stored(page)).length, 2);
    await s.close();
  });
});
