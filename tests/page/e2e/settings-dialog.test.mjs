// The shop settings dialog as the user drives it: filling from the stored record, saving every
// field (the accent, the unit and the catalog follow), cancelling, the logo and the theme preview.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { appForTests } from './harness.mjs';
import { SETTINGS_KEY, listText, openPriceBook, pictureFile, pictureShape } from './pricebook-helpers.mjs';

const running = appForTests();
let dir;
before(async () => { dir = await mkdtemp(join(tmpdir(), 'sarvel-settings-')); });
after(() => rm(dir, { recursive: true, force: true }));

const AD_TEXT_KEY = 'sarvel_price_manager_ad_text_v1';
const G = '\u066c';
const D = '\u066b';

const STORED = {
  storeName: 'فروشگاه قدیم', listNumber: 4, phone: '021-555', website: 'old.example', whatsapp: '0912',
  instagram: '@old', channel: 'eitaa.com/old', color: '#155e75', logoData: '', priceMode: 'sale',
  theme: 'classic', wooSalePriceSource: 'discount', currency: 'rial', legacy: 'kept until a save',
};
const PRODUCTS = [{ id: 1, sku: 'L-1', name: 'چراغ', category: 'روشنایی', price: 12345, sitePrice: 20000, status: 'موجود' }];

const open = (settings = STORED) =>
  openPriceBook(running.browser, running.app.url, { categories: ['روشنایی'], settings, products: PRODUCTS });

const storedRecord = (page) => page.evaluate((key) => localStorage.getItem(key), SETTINGS_KEY);
const accent = (page) => page.evaluate(() => document.documentElement.style.getPropertyValue('--p'));
const isShown = (page) => page.$eval('#settingsModal', (m) => m.classList.contains('show'));
const openDialog = (page) => page.click('.toolbar button:text-is("تنظیمات فروشگاه")');
const save = (page) => page.click('#settingsModal button:text-is("ذخیره تنظیمات")');
const logoSource = (page) => page.getAttribute('#sLogoPreview', 'src');

const TEXTS = [['storeName', '#sStoreName'], ['phone', '#sPhone'], ['website', '#sWebsite'], ['whatsapp', '#sWhatsapp'],
  ['instagram', '#sInstagram'], ['channel', '#sChannel']];
const LISTS = [['currency', '#sCurrency'], ['priceMode', '#sPriceMode'], ['theme', '#sTheme'], ['wooSalePriceSource', '#sWooSalePrice']];

// Every control's value, by record key.
async function controls(page) {
  const values = {};
  for (const [key, selector] of [...TEXTS, ...LISTS, ['listNumber', '#sListNumber'], ['color', '#sColor']]) {
    values[key] = await page.inputValue(selector);
  }
  return values;
}

// Fills the controls named by record key, and the ad text under `adText`.
async function fillDialog(page, values) {
  const selectors = Object.fromEntries([...TEXTS, ...LISTS, ['listNumber', '#sListNumber'], ['color', '#sColor'], ['adText', '#adText']]);
  for (const [key, value] of Object.entries(values)) {
    if (LISTS.some(([k]) => k === key)) await page.selectOption(selectors[key], value);
    else await page.fill(selectors[key], value);
  }
}

// Picks a picture file of this size as the logo and waits until the dialog shows its reduction.
async function pickLogo(page, width, height) {
  const shown = await logoSource(page);
  await page.setInputFiles('#sLogo', { name: 'logo.png', mimeType: 'image/png', buffer: await pictureFile(page, width, height) });
  await page.waitForFunction((old) => document.getElementById('sLogoPreview').getAttribute('src') !== old, shown);
  return logoSource(page);
}

async function saveCatalog(page) {
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.click('.toolbar button:text-is("کاتالوگ HTML")'),
  ]);
  const file = join(await mkdtemp(join(dir, 'saved-')), download.suggestedFilename());
  await download.saveAs(file);
  return { name: download.suggestedFilename(), html: await readFile(file, 'utf8') };
}

// The computed colours that carry the accent on the main page: an ordinary button and the header.
const pageColours = (page) => page.evaluate(() => ({
  button: getComputedStyle(document.querySelector('.toolbar button:not(.light):not(.secondary)')).backgroundColor,
  header: getComputedStyle(document.querySelector('header.top')).backgroundImage,
}));

describe('opening the settings dialog', () => {
  it('fills every control from the stored record and shows the title and preview', async () => {
    const s = await open();
    const { page } = s;
    await openDialog(page);
    assert.equal(await isShown(page), true);
    assert.equal(await page.textContent('#settingsModal h2'), 'تنظیمات فروشگاه و خروجی');
    assert.deepEqual(await controls(page), {
      storeName: 'فروشگاه قدیم', phone: '021-555', website: 'old.example', whatsapp: '0912', instagram: '@old',
      channel: 'eitaa.com/old', currency: 'rial', priceMode: 'sale', theme: 'classic', wooSalePriceSource: 'discount',
      listNumber: '4', color: '#155e75',
    });
    assert.equal(await logoSource(page), null);
    assert.equal(await page.textContent('#themePreview .tp-title'), 'فروشگاه نمونه — قالب کلاسیک');
    await s.close();
  });

  it('shows a stored list number of 0 as 1, and a missing unit, theme and colour as their defaults', async () => {
    const s = await open({ storeName: 'x', listNumber: 0, theme: 'fancy', color: '' });
    await openDialog(s.page);
    const values = await controls(s.page);
    assert.deepEqual([values.listNumber, values.currency, values.theme, values.color], ['1', 'rial', 'classic', '#155e75']);
    await s.close();
  });
});

describe('saving the settings dialog', () => {
  const CHANGES = {
    storeName: '  فروشگاه <نو> ', listNumber: '7', phone: ' 021-777 ', website: ' https://new.example ', whatsapp: '0935',
    instagram: '@new', channel: '', color: '#a0522d', currency: 'toman', priceMode: 'all', theme: 'modern',
    wooSalePriceSource: 'consumer',
  };
  const SAVED = {
    storeName: 'فروشگاه <نو>', listNumber: 7, phone: '021-777', website: 'https://new.example', whatsapp: '0935',
    instagram: '@new', channel: '', color: '#a0522d', logoData: '', priceMode: 'all', theme: 'modern',
    wooSalePriceSource: 'consumer', currency: 'toman',
  };
  const SIENNA = 'rgb(160, 82, 45)';

  it('stores the record whole, recolours the page at once and after a reload, and redraws amounts in tomans', async () => {
    const s = await open();
    const { page } = s;
    assert.deepEqual(await listText(page), ['# روشنایی (۱ کالا)', `۱|L-1|چراغ|۱۲${G}۳۴۵|۲۰${G}۰۰۰|موجود`]);
    await openDialog(page);
    await fillDialog(page, CHANGES);
    await save(page);

    assert.deepEqual(s.dialogs, [{ type: 'alert', message: 'تنظیمات ذخیره شد. واحد قیمت: تومان | قالب: مدرن' }]);
    assert.equal(await isShown(page), false);
    // The key the defaults lack goes with the save.
    assert.deepEqual(JSON.parse(await storedRecord(page)), SAVED);
    assert.equal(await accent(page), '#a0522d');
    const colours = await pageColours(page);
    assert.equal(colours.button, SIENNA);
    assert.match(colours.header, new RegExp(SIENNA.replace(/[()]/g, '\\$&')));
    assert.equal(await page.textContent('#mainPriceHeader'), 'قیمت (تومان)');
    assert.deepEqual(await listText(page), ['# روشنایی (۱ کالا)', `۱|L-1|چراغ|۱${G}۲۳۴${D}۵|۲${G}۰۰۰|موجود`]);

    await page.reload();
    await page.waitForSelector('#tbody tr');
    assert.equal(await accent(page), '#a0522d');
    assert.deepEqual(await pageColours(page), colours);
    await openDialog(page);
    const { logoData: _, ...shown } = SAVED;
    assert.deepEqual(await controls(page), { ...shown, listNumber: '7' });
    await s.close();
  });

  it('is followed by a catalog with the chosen shop name, list number, theme, colour and unit', async () => {
    const s = await open();
    const { page } = s;
    await openDialog(page);
    await fillDialog(page, CHANGES);
    await save(page);
    const catalog = await saveCatalog(page);
    assert.equal(catalog.name, 'catalog-7.html');
    assert.match(catalog.html, /<title>فروشگاه &lt;نو&gt; - لیست قیمت ۷<\/title>/);
    assert.match(catalog.html, /<h1>فروشگاه &lt;نو&gt;<\/h1>/);
    assert.doesNotMatch(catalog.html, /قالب/);
    assert.match(catalog.html, /linear-gradient\(135deg,#a0522d,#102d3b\)/);
    assert.match(catalog.html, /قیمت \(تومان\)/);
    assert.match(catalog.html, /۱٬۲۳۵/);
    await s.close();
  });

  it('stores 1 for an empty list number box, and a list number of 0 as 0', async () => {
    const s = await open();
    const { page } = s;
    for (const [box, want] of [['', 1], ['0', 0]]) {
      await openDialog(page);
      await page.fill('#sListNumber', box);
      await save(page);
      assert.equal(JSON.parse(await storedRecord(page)).listNumber, want, `box "${box}"`);
    }
    await s.close();
  });

  it('reports a record the browser refused to store, while the page already uses it', async () => {
    const s = await open();
    const { page } = s;
    const unchanged = await storedRecord(page);
    await page.evaluate((key) => {
      const setItem = Storage.prototype.setItem;
      Storage.prototype.setItem = function refuse(name, value) {
        if (name === key) throw new DOMException('full', 'QuotaExceededError');
        return setItem.call(this, name, value);
      };
    }, SETTINGS_KEY);
    await openDialog(page);
    await fillDialog(page, { color: '#a0522d', storeName: 'بزرگ' });
    await save(page);
    assert.equal(s.dialogs.length, 1);
    assert.match(s.dialogs[0].message, /اجازه ذخیره/);
    assert.equal(await storedRecord(page), unchanged);
    assert.equal(await accent(page), '#a0522d');
    await s.close();
  });

  it('gives Enter no meaning: the dialog stays open and nothing is stored', async () => {
    const s = await open();
    const { page } = s;
    const unchanged = await storedRecord(page);
    await openDialog(page);
    await page.fill('#sStoreName', 'دیگر');
    await page.press('#sStoreName', 'Enter');
    assert.equal(await isShown(page), true);
    assert.equal(await storedRecord(page), unchanged);
    assert.deepEqual(s.dialogs, []);
    await s.close();
  });
});

describe('the logo', () => {
  it('is reduced to a JPEG of at most 500 pixels, stored by a save and shown at the next opening', async () => {
    const s = await open();
    const { page } = s;
    await openDialog(page);
    const logo = await pickLogo(page, 1200, 800);
    assert.equal(await pictureShape(page, logo), 'image/jpeg 500x333');
    assert.equal(await page.inputValue('#sLogo'), '', 'the chooser is emptied so the same file can be picked again');
    assert.equal(JSON.parse(await storedRecord(page)).logoData, '', 'nothing stored before the save');
    await save(page);
    assert.equal(JSON.parse(await storedRecord(page)).logoData, logo);
    await openDialog(page);
    assert.equal(await logoSource(page), logo);
    // A save without a new pick keeps it.
    await save(page);
    assert.equal(JSON.parse(await storedRecord(page)).logoData, logo);
    await s.close();
  });

  it('refuses a file that is no picture with a message and keeps the shown logo', async () => {
    const s = await open();
    const { page } = s;
    await openDialog(page);
    const logo = await pickLogo(page, 60, 40);
    await Promise.all([
      page.waitForEvent('dialog'),
      page.setInputFiles('#sLogo', { name: 'notes.png', mimeType: 'image/png', buffer: Buffer.from('not a picture') }),
    ]);
    assert.equal(s.dialogs.length, 1);
    assert.match(s.dialogs[0].message, /عکس/);
    assert.equal(await logoSource(page), logo);
    await s.close();
  });
});

describe('cancelling the settings dialog', () => {
  const WAYS = [
    ['انصراف', (page) => page.click('#settingsModal button:text-is("انصراف")')],
    ['a click on the veil', (page) => page.mouse.click(4, 4)],
  ];
  for (const [way, cancel] of WAYS) {
    it(`by ${way} drops every change but the ad text, and forgets a picked logo`, async () => {
      const s = await open();
      const { page } = s;
      await openDialog(page);
      const storedLogo = await pickLogo(page, 80, 60);
      await save(page);
      const unchanged = await storedRecord(page);
      s.dialogs.length = 0;

      await openDialog(page);
      await fillDialog(page, { storeName: 'نام تازه', color: '#ff0000', theme: 'compact', currency: 'toman', adText: 'ارسال رایگان ' });
      await pickLogo(page, 90, 30);
      await cancel(page);

      assert.equal(await isShown(page), false);
      assert.equal(await storedRecord(page), unchanged);
      assert.equal(await accent(page), '#155e75');
      assert.equal(await page.textContent('#mainPriceHeader'), 'قیمت (ریال)');
      assert.equal(await page.evaluate((key) => localStorage.getItem(key), AD_TEXT_KEY), 'ارسال رایگان ');
      await openDialog(page);
      const values = await controls(page);
      assert.deepEqual([values.storeName, values.color, values.theme, values.currency], ['فروشگاه قدیم', '#155e75', 'classic', 'rial']);
      assert.equal(await logoSource(page), storedLogo);
      assert.equal(await page.inputValue('#adText'), 'ارسال رایگان ');
      assert.deepEqual(s.dialogs, []);
      await s.close();
    });
  }
});

describe('the theme preview', () => {
  // What the preview shows: its sample's kind, the accent-coloured part's colour, and its rows.
  const preview = (page) => page.evaluate(() => {
    const box = document.getElementById('themePreview');
    const banner = box.querySelector('.tp-banner');
    const title = box.querySelector('.tp-title');
    const table = box.querySelector('.tp-table');
    return {
      title: title?.textContent ?? banner.textContent,
      accent: banner ? getComputedStyle(banner).backgroundImage : getComputedStyle(title).borderBottom,
      cards: [...box.querySelectorAll('.tp-card')].map((c) => c.textContent),
      rows: table ? table.rows.length : 0,
      type: table ? getComputedStyle(table).fontSize : '',
    };
  });

  it('draws the chosen theme in the picker colour at once, without saving', async () => {
    const s = await open();
    const { page } = s;
    const unchanged = await storedRecord(page);
    await openDialog(page);
    assert.deepEqual(await preview(page), {
      title: 'فروشگاه نمونه — قالب کلاسیک', accent: '3px solid rgb(21, 94, 117)', cards: [], rows: 2, type: '12px',
    });
    await page.selectOption('#sTheme', 'modern');
    assert.deepEqual(await preview(page), {
      title: 'فروشگاه نمونهقالب مدرن',
      accent: 'linear-gradient(135deg, rgb(21, 94, 117), rgb(22, 47, 60))',
      cards: ['کالای نمونه ۱قیمت ویژه', 'کالای نمونه ۲موجود'], rows: 0, type: '',
    });
    // A move of the picker is an input event; the preview follows each one.
    await page.fill('#sColor', '#ff0000');
    assert.equal((await preview(page)).accent, 'linear-gradient(135deg, rgb(255, 0, 0), rgb(22, 47, 60))');
    await page.selectOption('#sTheme', 'compact');
    assert.deepEqual(await preview(page), {
      title: 'فروشگاه نمونه — قالب فشرده', accent: '2px solid rgb(255, 0, 0)', cards: [], rows: 3, type: '10px',
    });
    assert.equal(await storedRecord(page), unchanged);
    assert.equal(await accent(page), '#155e75');
    await s.close();
  });
});
