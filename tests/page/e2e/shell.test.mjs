// The page shell as the real executable serves it: markup, start-up, product store, look.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { appForTests, openPage } from './harness.mjs';

const SCREENSHOT = fileURLToPath(new URL('../../../build/shell.png', import.meta.url));

const running = appForTests();
const open = (options) => openPage(running.browser, running.app.url, options);

// One line per control: tag, id and class, its text, and what it calls.
function describeControls(selector) {
  const attrs = (el, names) =>
    names.filter((n) => el.hasAttribute(n)).map((n) => `${n}=${el.getAttribute(n)}`).join(' ');
  const head = (el) => el.tagName.toLowerCase() + (el.id ? `#${el.id}` : '') + (el.className ? `.${el.className}` : '');
  return [...document.querySelector(selector).children].map((el) => {
    const text = [...el.childNodes].filter((n) => n.nodeType === 3).map((n) => n.textContent).join('').trim();
    const input = el.querySelector('input');
    const parts = [head(el)];
    if (el.tagName === 'SELECT') parts.push([...el.options].map((o) => `${o.value}=${o.text}`).join(' | '));
    if (el.tagName === 'INPUT') parts.push(attrs(el, ['type', 'placeholder']));
    if (text) parts.push(`"${text}"`);
    if (el.hasAttribute('onclick')) parts.push(`→ ${el.getAttribute('onclick')}`);
    if (input) parts.push(`[${head(input)} ${attrs(input, ['type', 'accept', 'onchange'])}]`);
    return parts.join(' ');
  });
}

const TOOLBAR = [
  'input#q type=search placeholder=جست‌وجوی نام، مدل یا دسته‌بندی...',
  'select#cat =همه دسته‌ها',
  'select#st =همه وضعیت‌ها | موجود=موجود | ناموجود=ناموجود',
  'select#sortBy category=مرتب‌سازی: دسته‌بندی | name=نام کالا | priceAsc=قیمت کم به زیاد | priceDesc=قیمت زیاد به کم | updated=آخرین تغییر',
  'button "+ محصول جدید" → openProductModal()',
  'button.light "مدیریت دسته‌ها" → openCategoryModal()',
  'button.light "تنظیمات فروشگاه" → openSettingsModal()',
  'button.light "اتصال به سایت" → openWooModal()',
  'button "خروجی Excel" → exportXlsx()',
  'button "کاتالوگ HTML" → exportInteractiveHtml()',
  'button.secondary "چاپ / PDF" → preparePrint()',
  'button#bulkPriceOpen.light "تغییر گروهی قیمت"',
];

const SUBTOOLBAR = [
  'button.light "پشتیبان اطلاعات" → exportBackup()',
  'label.filebtn "بازیابی اطلاعات" [input#backupInput type=file accept=application/json,.json onchange=importBackup(event)]',
  'button.light "پشتیبان کامل برنامه" → exportSourceBackup()',
  'button.light "نسخه‌های نگه‌داشته" → openKeptVersions()',
  'button.danger "پاک کردن کلیه اطلاعات" → clearAllData()',
  'label.filebtn "ورود از Excel" [input#excelInput type=file accept=.xlsx,application/vnd.openxmlformats-officedocument.spreadsheetml.sheet,.csv,text/csv onchange=importExcel(event)]',
  'button.light "قالب ورود Excel" → downloadExcelTemplate()',
  'button.light "ساخت بسته خروجی" → exportAllPackage()',
  'button#bulkPriceUndo.light "بازگرداندن آخرین تغییر گروهی"',
  'label.toggle "خروجی فقط کالاهای موجود" [input#onlyAvailableOutput type=checkbox]',
  'span.hint "کاتالوگ HTML جست‌وجو و لینک فعال دارد؛ PDF از مسیر چاپ Chrome ساخته می‌شود."',
];

const COUNTERS = [
  ['تعداد کالا', 'count', '0'],
  ['دسته‌بندی‌ها', 'categoryCount', '0'],
  ['کالاهای موجود', 'available', '0'],
  ['کالاهای ناموجود', 'unavailable', '0'],
  ['آخرین تغییر', 'updated', '-'],
];

const HEADER_CELLS = ['ردیف', 'عکس', 'کد SKU (اتصال به سایت)', 'مدل / نام کالا', 'توضیحات', 'قیمت', 'قیمت سایت (ریال)', 'وضعیت', 'عملیات'];

const DIALOGS = ['modal', 'settingsModal', 'wooModal', 'wooHelpModal', 'categoryModal', 'bulkPriceModal', 'keptModal'];

describe('the served markup, before any script runs', () => {
  it('has the title, header, both toolbars, counters, table and hidden dialogs', async () => {
    const s = await open({ javaScriptEnabled: false });
    const { page } = s;
    assert.equal(await page.title(), 'Sarvel Price Manager - نسخه 1.9.31');
    assert.equal(await page.getAttribute('html', 'lang'), 'fa');
    assert.equal(await page.getAttribute('html', 'dir'), 'rtl');
    assert.equal(await page.textContent('header.top h1'), 'Sarvel Price Manager');
    assert.equal(await page.textContent('header.top .subtitle'), 'مدیریت حرفه‌ای لیست قیمت، خروجی Excel، کاتالوگ HTML و چاپ A4');
    assert.equal(await page.textContent('header.top .version'), 'نسخه 1.9.31 — اصلاح ذخیره دائمی اطلاعات');

    assert.deepEqual(await page.evaluate(describeControls, '.wrap > .panel > .toolbar'), TOOLBAR);
    assert.deepEqual(await page.evaluate(describeControls, '.wrap > .panel > .subtoolbar'), SUBTOOLBAR);

    const counters = await page.$$eval('.stats > .stat', (stats) =>
      stats.map((s) => [s.querySelector('span').textContent, s.querySelector('b').id, s.querySelector('b').textContent]));
    assert.deepEqual(counters, COUNTERS);

    const cells = await page.$$eval('.tablebox thead th', (ths) => ths.map((th) => [th.textContent, th.id]));
    assert.deepEqual(cells.map(([text]) => text), HEADER_CELLS);
    assert.equal(cells[5][1], 'mainPriceHeader');
    assert.equal(await page.$eval('.tablebox tbody', (b) => `${b.id}:${b.children.length}`), 'tbody:0');

    const panelOrder = await page.$$eval('.wrap > .panel > *', (els) => els.map((el) => el.className));
    assert.deepEqual(panelOrder, ['toolbar', 'subtoolbar', 'stats', 'tablebox']);
    for (const id of DIALOGS) {
      assert.equal(await page.$eval(`#${id}`, (d) => `${d.className}|${getComputedStyle(d).display}`), 'modal|none', id);
    }
    await s.close();
  });
});

describe('start-up', () => {
  it('sets the last-change stamp in local Solar Hijri time and draws the four counts as zero', async () => {
    const s = await open({
      timezoneId: 'Asia/Tehran',
      beforeLoad: (page) => page.clock.setFixedTime(new Date('2024-03-20T06:30:00Z')),
    });
    await s.page.waitForFunction(() => document.getElementById('updated').textContent !== '-');
    const values = await s.page.$$eval('.stats b', (bs) => bs.map((b) => b.textContent));
    assert.deepEqual(values, ['۰', '۰', '۰', '۰', '۱۴۰۳/۱/۱، ۱۰:۰۰:۰۰']);
    assert.deepEqual(s.dialogs, []);
    await s.close();
  });

  it('defines every function that the markup calls', async () => {
    const s = await open();
    const missing = await s.page.evaluate(() =>
      [...document.querySelectorAll('[onclick], [onchange]')]
        .map((el) => (el.getAttribute('onclick') ?? el.getAttribute('onchange')).replace(/\(.*$/, ''))
        .filter((name) => typeof window[name] !== 'function'));
    assert.deepEqual(missing, []);
    await s.close();
  });

  it('reports a browser without IndexedDB and keeps the counters as they were', async () => {
    const s = await open({
      beforeLoad: (page) => page.addInitScript(() => Object.defineProperty(window, 'indexedDB', { value: undefined })),
    });
    assert.equal(s.dialogs.length, 1, JSON.stringify(s.dialogs));
    assert.equal(s.dialogs[0].type, 'alert');
    assert.match(s.dialogs[0].message, /^خطا در اجرای برنامه: TypeError: /);
    assert.deepEqual(await s.page.$$eval('.stats b', (bs) => bs.map((b) => b.textContent)), ['0', '0', '0', '0', '-']);
    await s.close();
  });
});

describe('the product store, through the page\'s own functions', () => {
  it('opens version 2 with a "products" store keyed by id, without generator or indexes', async () => {
    const s = await open();
    const shape = await s.page.evaluate(async () => {
      const db = await openDB();
      const store = db.transaction('products').objectStore('products');
      const shape = {
        name: db.name, version: db.version, stores: [...db.objectStoreNames],
        keyPath: store.keyPath, autoIncrement: store.autoIncrement, indexes: store.indexNames.length,
      };
      db.close();
      return shape;
    });
    assert.deepEqual(shape, {
      name: 'sarvel_price_manager_v150', version: 2, stores: ['outlines', 'products'],
      keyPath: 'id', autoIncrement: false, indexes: 0,
    });
    await s.close();
  });

  it('saves, replaces, deletes and keeps the records across a reload', async () => {
    const s = await open();
    const steps = await s.page.evaluate(async () => {
      const ids = async () => (await readAll()).map((r) => r.id);
      const log = [['empty store', await ids()]];
      await saveAll([{ id: 5, name: 'e' }, { id: 1, name: 'a' }, { id: 3, name: 'c' }]);
      log.push(['saveAll then readAll', await ids()]);
      await saveAll([{ id: 4 }, { id: 2 }, { id: 1, name: 'a' }]);
      log.push(['saveAll replaces the whole store', await ids()]);
      await saveOne({ id: 9, name: 'new' });
      log.push(['saveOne adds', await ids()]);
      await saveOne({ id: 2, name: 'changed', price: 1200 });
      log.push(['saveOne replaces', (await readAll()).find((r) => r.id === 2)]);
      await deleteOne(4);
      log.push(['deleteOne removes', await ids()]);
      await deleteOne(404);
      log.push(['deleteOne of a missing id', await ids()]);
      return log;
    });
    assert.deepEqual(steps, [
      ['empty store', []],
      ['saveAll then readAll', [1, 3, 5]],
      ['saveAll replaces the whole store', [1, 2, 4]],
      ['saveOne adds', [1, 2, 4, 9]],
      ['saveOne replaces', { id: 2, name: 'changed', price: 1200 }],
      ['deleteOne removes', [1, 2, 9]],
      ['deleteOne of a missing id', [1, 2, 9]],
    ]);

    await s.page.reload();
    const afterReload = await s.page.evaluate(() => readAll());
    assert.deepEqual(afterReload, [{ id: 1, name: 'a' }, { id: 2, name: 'changed', price: 1200 }, { id: 9, name: 'new' }]);
    await s.close();
  });

  it('rejects a write that cannot be stored and keeps what the store held', async () => {
    const s = await open();
    const outcome = await s.page.evaluate(async () => {
      const failure = (promise) => promise.then(() => 'resolved', (e) => e.name);
      await saveAll([{ id: 1, name: 'kept' }, { id: 2, name: 'kept too' }]);
      return {
        saveAllWithoutId: await failure(saveAll([{ id: 3 }, { name: 'no id' }])),
        saveOneUncloneable: await failure(saveOne({ id: 1, name: 'x', run: () => 0 })),
        deleteOneWithoutId: await failure(deleteOne(undefined)),
        stored: await readAll(),
      };
    });
    assert.deepEqual(outcome, {
      saveAllWithoutId: 'DataError',
      saveOneUncloneable: 'DataCloneError',
      deleteOneWithoutId: 'DataError',
      stored: [{ id: 1, name: 'kept' }, { id: 2, name: 'kept too' }],
    });
    await s.close();
  });
});

describe('the look', () => {
  it('keeps the document fixed while the table box scrolls under a sticky header', async () => {
    // A window narrower than the table's columns, so that the box scrolls sideways too.
    const s = await open({ viewport: { width: 1100, height: 768 } });
    const { page } = s;
    await mkdir(dirname(SCREENSHOT), { recursive: true });
    await page.screenshot({ path: SCREENSHOT });

    // Stand-in rows: enough to overflow the box both ways.
    const m = await page.evaluate(() => {
      const cells = '<td>1</td><td></td><td>SKU</td><td class="name">' + 'نام'.repeat(400) + '</td>' + '<td></td>'.repeat(5);
      document.getElementById('tbody').innerHTML = `<tr>${cells}</tr>`.repeat(200);
      const box = document.querySelector('.tablebox');
      box.scrollTop = 600;
      box.scrollLeft = -300;
      window.scrollTo(0, 500);
      const rect = (el) => el.getBoundingClientRect();
      return {
        documentHeight: document.scrollingElement.scrollHeight,
        windowHeight: innerHeight,
        windowScroll: scrollY,
        boxScrolledDown: box.scrollTop,
        boxScrolledSideways: box.scrollLeft,
        headerTop: Math.round(rect(document.querySelector('thead th')).top),
        boxTop: Math.round(rect(box).top + box.clientTop),
        boxBottom: Math.round(rect(box).bottom),
        panelBottom: Math.round(rect(document.querySelector('.panel')).bottom),
        overscroll: getComputedStyle(box).overscrollBehaviorY,
      };
    });
    assert.equal(m.documentHeight, m.windowHeight, 'the document is as high as the window');
    assert.equal(m.windowScroll, 0, 'the document does not scroll');
    assert.equal(m.boxScrolledDown, 600, 'the table box scrolls down');
    assert.ok(m.boxScrolledSideways < 0, 'the table box scrolls sideways (RTL: towards negative)');
    assert.equal(m.headerTop, m.boxTop, 'the header row stays at the top of the box');
    assert.ok(m.panelBottom <= m.windowHeight && m.panelBottom >= m.windowHeight - 8, `the panel fills the height: ${m.panelBottom}`);
    assert.equal(m.overscroll, 'contain');
    await s.close();
  });

  const rows = (page) =>
    page.$$eval('.toolbar > *', (els) => els.map((el) => Math.round(el.getBoundingClientRect().top)));

  it('lays the toolbar out on one row with the seventh button wrapping, at 1366px', async () => {
    const s = await open();
    const tops = await rows(s.page);
    assert.deepEqual(new Set(tops.slice(0, 10)).size, 1, `first ten controls on one row: ${tops}`);
    assert.ok(tops[10] > tops[0], 'the seventh button starts the next row');
    await s.close();
  });

  it('gives the search box a row of its own and four columns at 1300px or less', async () => {
    const s = await open({ viewport: { width: 1200, height: 768 } });
    const tops = await rows(s.page);
    const widths = await s.page.$$eval('.toolbar, .toolbar > *', (els) => els.map((el) => el.getBoundingClientRect().width));
    assert.ok(tops[1] > tops[0], 'the selects are below the search box');
    assert.equal(new Set(tops.slice(1, 5)).size, 1, 'four controls share the next row');
    assert.ok(tops[5] > tops[1], 'the fifth control wraps');
    assert.ok(Math.abs(widths[1] - widths[0]) < 1, 'the search box spans the toolbar');
    await s.close();
  });

  it('paints the page in its colours', async () => {
    const s = await open();
    const style = (selector, prop) => s.page.$eval(selector, (el, p) => getComputedStyle(el)[p], prop);
    const cases = [
      ['header gradient', 'header.top', 'backgroundImage', 'linear-gradient(135deg, rgb(12, 74, 110), rgb(21, 94, 117))'],
      ['header text', 'header.top', 'color', 'rgb(255, 255, 255)'],
      ['page background', 'body', 'backgroundColor', 'rgb(243, 246, 248)'],
      ['text', 'body', 'color', 'rgb(23, 36, 43)'],
      ['plain button', '.toolbar button:not([class])', 'backgroundColor', 'rgb(21, 94, 117)'],
      ['light button', '.toolbar button.light', 'backgroundColor', 'rgb(230, 241, 244)'],
      ['light button text', '.toolbar button.light', 'color', 'rgb(12, 74, 110)'],
      ['secondary button', 'button.secondary', 'backgroundColor', 'rgb(75, 89, 96)'],
      ['danger button', 'button.danger', 'backgroundColor', 'rgb(180, 35, 24)'],
      ['file button', '.filebtn', 'backgroundColor', 'rgb(230, 241, 244)'],
      ['hidden file input', '#backupInput', 'display', 'none'],
      ['counter value', '#count', 'color', 'rgb(12, 74, 110)'],
      ['table header', 'thead th', 'backgroundColor', 'rgb(234, 242, 245)'],
      ['toolbar control height', '#q', 'minHeight', '30px'],
      ['toolbar control text', '.toolbar button', 'fontSize', '11px'],
    ];
    for (const [name, selector, prop, want] of cases) {
      assert.equal(await style(selector, prop), want, name);
    }
    await s.close();
  });

  it('shows a dialog as a veil over the window that a click outside the card closes', async () => {
    const s = await open();
    const { page } = s;
    for (const id of DIALOGS) {
      await page.$eval(`#${id}`, (d) => d.classList.add('show'));
      const veil = await page.$eval(`#${id}`, (d) => {
        const st = getComputedStyle(d);
        const r = d.getBoundingClientRect();
        return [st.display, st.position, st.backgroundColor, r.width === innerWidth && r.height === innerHeight];
      });
      assert.deepEqual(veil, ['flex', 'fixed', 'rgba(0, 0, 0, 0.533)', true], id);
      await page.click(`#${id} .card`);
      assert.equal(await page.$eval(`#${id}`, (d) => d.classList.contains('show')), true, `${id} stays open on a card click`);
      await page.mouse.click(3, 3);
      assert.equal(await page.$eval(`#${id}`, (d) => d.classList.contains('show')), false, `${id} closes on a veil click`);
    }
    const widths = await page.$$eval('.modal .card', (cards) => cards.map((c) => getComputedStyle(c).maxWidth));
    assert.equal(widths[DIALOGS.indexOf('categoryModal')], '620px');
    assert.equal(widths[DIALOGS.indexOf('modal')], '720px');
    await s.close();
  });

  it('prints the workspace as a blank A4 page', async () => {
    const s = await open();
    await s.page.emulateMedia({ media: 'print' });
    const shown = await s.page.$$eval('.top, .toolbar, .subtoolbar, .stats, .tablebox', (els) =>
      els.filter((el) => getComputedStyle(el).display !== 'none').map((el) => el.className));
    assert.deepEqual(shown, []);
    assert.equal(await s.page.$eval('body', (b) => getComputedStyle(b).backgroundColor), 'rgb(255, 255, 255)');
    await s.close();
  });
});
