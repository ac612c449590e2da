import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { priceColumns, shownAmounts, catalogAmount } from '../../../../page/output/catalog-prices.js';
import { catalogHtml, contactText, outProducts, categoryGroups } from '../../../../page/output/catalog.js';
import { outputThemeCss } from '../../../../page/output/catalog-themes.js';
import { DEFAULT_SETTINGS } from '../../../../page/shared/settings.js';

const unescape = (s) => s.replace(/&(lt|gt|quot|#39|amp);/g, (_, e) => ({ lt: '<', gt: '>', quot: '"', '#39': "'", amp: '&' })[e]);
const attrsOf = (s) => Object.fromEntries([...s.matchAll(/([\w-]+)="([^"]*)"/g)].map(([, k, v]) => [k, unescape(v)]));

// The table body's rows as the builder writes them: kind, attributes and each cell's
// attributes and inner markup (still escaped).
function rowsOf(html) {
  const body = html.match(/<tbody>(.*)<\/tbody>/s)[1];
  return [...body.matchAll(/<tr class="(cat|item)"([^>]*)>(.*?)<\/tr>/gs)].map(([, kind, attrs, cells]) => ({
    kind,
    attrs: attrsOf(attrs),
    cells: [...cells.matchAll(/<td([^>]*)>(.*?)<\/td>/gs)].map(([, a, inner]) => ({ attrs: attrsOf(a), inner })),
  }));
}
const textOf = (markup) => unescape(markup.replace(/<[^>]*>/g, ''));

describe('priceColumns', () => {
  const full = { price: 100, discountPrice: 90, sitePrice: 95, purchasePrice: 70, wholesalePrice: 80, consumerPrice: 110 };
  const bare = { price: 100 }; // every other amount missing
  const zeros = { price: 100, discountPrice: 0, sitePrice: 0, purchasePrice: 0, wholesalePrice: 0, consumerPrice: 0 };
  const cases = [
    ['sale-discount', full, [100, 90], [100, 90]],
    ['sale-discount', zeros, [100, 0], [100]],
    ['sale-discount', { price: 100, discountPrice: 150 }, [100, 150], [100, 150]],
    ['', full, [100, 90], [100, 90]],
    ['unknown', full, [100, 90], [100, 90]],
    [undefined, bare, [100, 0], [100]],
    ['sale', full, [100], [100]],
    ['sale', { price: 0, discountPrice: 90 }, [0], []],
    ['site', full, [95], [95]],
    ['site', bare, [100], [100]],
    ['site', zeros, [100], [100]],
    ['wholesale', full, [80], [80]],
    ['wholesale', bare, [100], [100]],
    ['consumer', full, [110], [110]],
    ['consumer', zeros, [100], [100]],
    ['all', full, [70, 100, 80, 110, 90], [70, 100, 80, 110, 90]],
    ['all', bare, [0, 100, 0, 0, 0], [100]],
    ['all', { purchasePrice: '70', price: '' }, [70, 0, 0, 0, 0], [70]],
    ['site', {}, [0], []],
  ];
  for (const [mode, product, columns, shown] of cases) {
    it(`mode ${JSON.stringify(mode)} on ${JSON.stringify(product)}`, () => {
      assert.deepEqual(priceColumns(product, mode), columns);
      assert.deepEqual(shownAmounts(product, mode), shown);
    });
  }
});

describe('catalogAmount', () => {
  const cases = [
    [12345, 'toman', '۱٬۲۳۵'],
    [12344, 'toman', '۱٬۲۳۴'],
    [5, 'toman', '۱'],
    [4, 'toman', '۰'],
    [12500000, 'toman', '۱٬۲۵۰٬۰۰۰'],
    [1250000, 'rial', '۱٬۲۵۰٬۰۰۰'],
    [1250000, 'anything else', '۱٬۲۵۰٬۰۰۰'],
    [12.5, 'rial', '۱۳'],
    [999, 'rial', '۹۹۹'],
    [0, 'toman', '۰'],
    [undefined, 'rial', '۰'],
    ['', 'toman', '۰'],
    ['12345', 'toman', '۱٬۲۳۵'],
    [-3, 'toman', '۰'],
  ];
  for (const [rials, currency, want] of cases) {
    it(`${JSON.stringify(rials)} rials in ${currency} → ${want}`, () => assert.equal(catalogAmount(rials, currency), want));
  }
});

describe('contactText', () => {
  const cases = [
    ['all four, in their fixed order', { instagram: 'shop.ig', channel: '@ch', website: 'shop.test', phone: '021-1' },
      'تلفن: 021-1 | وب‌سایت: shop.test | کانال: @ch | اینستاگرام: shop.ig'],
    ['only the channel', { channel: '@ch', phone: '', website: '' }, 'کانال: @ch'],
    ['phone and Instagram', { phone: '0912', instagram: 'x' }, 'تلفن: 0912 | اینستاگرام: x'],
    ['none', { phone: '', website: '', channel: '', instagram: '' }, ''],
    ['WhatsApp alone', { whatsapp: '0935' }, ''],
  ];
  for (const [name, settings, want] of cases) {
    it(name, () => assert.equal(contactText(settings), want));
  }
});

describe('outProducts', () => {
  const list = [
    { id: 3, status: 'ناموجود' }, { id: 1, status: 'موجود' }, { id: 2 }, { id: 4, status: 'موجود' },
  ];
  it('keeps the list order and leaves the list itself alone', () => {
    const out = outProducts(list, false);
    assert.deepEqual(out.map((p) => p.id), [3, 1, 2, 4]);
    assert.notEqual(out, list);
    assert.equal(out[0], list[0], 'the records themselves, not copies');
  });
  it('keeps only available products when asked', () => {
    assert.deepEqual(outProducts(list, true).map((p) => p.id), [1, 4]);
  });
});

describe('categoryGroups', () => {
  it('orders groups by their first product and puts missing and empty categories together', () => {
    const groups = categoryGroups([
      { id: 1, category: 'ب' }, { id: 2 }, { id: 3, category: 'الف' }, { id: 4, category: '' }, { id: 5, category: 'ب' },
    ]);
    assert.deepEqual([...groups].map(([name, ps]) => [name, ps.map((p) => p.id)]),
      [['ب', [1, 5]], ['بدون دستهبندی', [2, 4]], ['الف', [3]]]);
  });
});

// Out of order by category, with markup wherever a record or the settings hold text.
const fixture = [
  { id: 7, sku: 'KB-100', name: 'کیبورد <b>بی‌سیم</b> & "ماوس"', description: 'خط اول\nخط <i>دوم</i>', category: 'لوازم <جانبی>',
    price: 1250000, discountPrice: 1100000, status: 'موجود', url: 'shop.test/kb?a=1&b=2', imageData: 'data:image/jpeg;base64,AAAA' },
  { id: 2, sku: 'X-1', name: 'بی‌دسته', description: '<script>alert(1)</script>', price: 12345, status: 'ناموجود',
    url: 'javascript:alert(1)', imageData: 'https://tracker.test/p.gif' },
  { id: 5, name: 'کابل', category: 'لوازم <جانبی>', price: 0, status: 'موجود', url: '//cdn.test/c' },
  { id: 1, sku: 'HD<i>2</i>', name: 'هارد', category: '', price: 30, discountPrice: 0, status: '<b>ناموجود</b>', url: '  ',
    imageData: 'data:image/png;base64,"><script>x()</script>' },
];
const settings = {
  ...DEFAULT_SETTINGS,
  storeName: 'فروشگاه <نمونه> & شرکا',
  listNumber: 7,
  phone: '021<1>',
  instagram: 'ig"x',
  color: '#aa3300',
};
const DATE = new Date('2024-03-20T12:00:00Z');

describe('catalogHtml', () => {
  const html = catalogHtml(fixture, settings, { adText: '  شرایط <فروش>\nنقدی  ', date: DATE });
  const rows = rowsOf(html);
  const items = rows.filter((r) => r.kind === 'item');

  it('starts as a right-to-left Persian document with its title', () => {
    assert.match(html, /^<!DOCTYPE html>\n<html lang="fa" dir="rtl">\n<head>\n<meta charset="UTF-8">\n<meta name="viewport" content="width=device-width, initial-scale=1">\n/);
    assert.equal(html.match(/<title>(.*)<\/title>/)[1], 'فروشگاه &lt;نمونه&gt; &amp; شرکا - لیست قیمت ۷');
  });

  it('groups the products in the order of their first product, numbering rows through the document', () => {
    assert.deepEqual(rows.map((r) => (r.kind === 'cat' ? `# ${r.attrs['data-cat']}` : r.cells[0].inner)),
      ['# لوازم <جانبی>', '۱', '۲', '# بدون دستهبندی', '۳', '۴']);
    assert.deepEqual(items.map((r) => r.cells[1].inner.match(/<small>(.*)<\/small>/)[1]), ['KB-100', '', 'X-1', 'HD&lt;i&gt;2&lt;/i&gt;'],
      'each group keeps its products in list order');
  });

  it('writes a category header as a full-width cell with the arrow and the escaped name', () => {
    const header = rows[0];
    assert.equal(header.cells.length, 1);
    assert.equal(header.cells[0].attrs.colspan, '6');
    assert.equal(header.cells[0].inner, '<span class="cat-arrow">▼</span> لوازم &lt;جانبی&gt;');
    assert.equal(header.attrs.title, 'برای باز یا بسته کردن کلیک کنید؛ برای انتخاب این دسته دوبار کلیک کنید');
  });

  it('gives each product row what the catalog script reads', () => {
    assert.deepEqual(items.map((r) => [r.attrs['data-search'], r.attrs['data-cat'], r.attrs['data-status']]), [
      ['کیبورد <b>بی‌سیم</b> & "ماوس" kb-100 لوازم <جانبی> خط اول\nخط <i>دوم</i>', 'لوازم <جانبی>', 'موجود'],
      ['کابل  لوازم <جانبی> ', 'لوازم <جانبی>', 'موجود'],
      ['بی‌دسته x-1  <script>alert(1)</script>', 'بدون دستهبندی', 'ناموجود'],
      ['هارد hd<i>2</i>  ', 'بدون دستهبندی', '<b>ناموجود</b>'],
    ]);
  });

  it('shows names, SKUs, descriptions and statuses as text', () => {
    const [kb, cable, loose, disk] = items;
    assert.equal(kb.cells[1].attrs.class, 'name');
    assert.match(kb.cells[1].inner, /^<a href="[^"]*" target="_blank">کیبورد &lt;b&gt;بی‌سیم&lt;\/b&gt; &amp; &quot;ماوس&quot;<\/a><small>KB-100<\/small>$/);
    assert.equal(cable.cells[1].inner.endsWith('<small></small>'), true, 'an empty SKU line');
    assert.equal(disk.cells[1].inner.endsWith('<small>HD&lt;i&gt;2&lt;/i&gt;</small>'), true, disk.cells[1].inner);
    assert.equal(kb.cells[2].attrs.class, 'desc');
    assert.equal(kb.cells[2].inner, 'خط اول\nخط &lt;i&gt;دوم&lt;/i&gt;');
    assert.equal(loose.cells[2].inner, '&lt;script&gt;alert(1)&lt;/script&gt;');
    assert.deepEqual(items.map((r) => [r.cells[5].attrs.class, r.cells[5].inner]), [
      ['status-cell', '<span class="badge ok">موجود</span>'],
      ['status-cell', '<span class="badge ok">موجود</span>'],
      ['status-cell', '<span class="badge no">ناموجود</span>'],
      ['status-cell', '<span class="badge no">&lt;b&gt;ناموجود&lt;/b&gt;</span>'],
    ]);
    assert.doesNotMatch(html.replace(/<script>\(.*<\/script>\n<\/body>/s, ''), /<(script|b|i)>/i);
  });

  it('links only to http or https addresses', () => {
    const hrefs = [...html.matchAll(/href="([^"]*)"/g)].map(([, h]) => unescape(h));
    assert.deepEqual(hrefs, [
      'https://shop.test/kb?a=1&b=2', 'https://shop.test/kb?a=1&b=2',
      'https://cdn.test/c', 'https://cdn.test/c',
      'https://javascript:alert(1)', 'https://javascript:alert(1)',
    ]);
    assert.equal(items[3].cells[1].inner.includes('<a '), false, 'a blank address gives no link');
    assert.doesNotMatch(html, /href="\s*javascript:/i);
  });

  it('takes pictures only as image data URLs, escaped', () => {
    assert.equal(items[0].cells[3].inner,
      '<a href="https://shop.test/kb?a=1&amp;b=2" target="_blank"><img alt="کیبورد &lt;b&gt;بی‌سیم&lt;/b&gt; &amp; &quot;ماوس&quot;" src="data:image/jpeg;base64,AAAA"></a>');
    assert.equal(items[1].cells[3].inner, '<a href="https://cdn.test/c" target="_blank"><span class="noimg">بدون عکس</span></a>');
    assert.equal(items[2].cells[3].inner.includes('tracker.test'), false, 'a remote picture is left out');
    assert.match(items[2].cells[3].inner, /<span class="noimg">بدون عکس<\/span>/);
    assert.equal(items[3].cells[3].inner, '<img alt="هارد" src="data:image/png;base64,&quot;&gt;&lt;script&gt;x()&lt;/script&gt;">');
  });

  it('writes the chosen amounts one per line, dropping zeros', () => {
    assert.deepEqual(items.map((r) => r.cells[4].inner), [
      '<div><span class="price-num">۱٬۲۵۰٬۰۰۰</span></div><div><span class="price-num">۱٬۱۰۰٬۰۰۰</span></div>',
      '',
      '<div><span class="price-num">۱۲٬۳۴۵</span></div>',
      '<div><span class="price-num">۳۰</span></div>',
    ]);
    const toman = rowsOf(catalogHtml(fixture, { ...settings, currency: 'toman', priceMode: 'sale' }, { date: DATE }))
      .filter((r) => r.kind === 'item').map((r) => textOf(r.cells[4].inner));
    assert.deepEqual(toman, ['۱۲۵٬۰۰۰', '', '۱٬۲۳۵', '۳']);
  });

  it('heads the table with the six columns and the unit', () => {
    const header = (s) => [...catalogHtml([], s, { date: DATE }).match(/<thead><tr>(.*?)<\/tr><\/thead>/)[1]
      .matchAll(/<th>(.*?)<\/th>/g)].map(([, t]) => t);
    assert.deepEqual(header(settings), ['ردیف', 'نام کالا', 'توضیحات', 'تصویر', 'قیمت (ریال)', 'وضعیت']);
    assert.equal(header({ ...settings, currency: 'toman' })[4], 'قیمت (تومان)');
    assert.match(html, /<colgroup><col style="width:6%"><col style="width:27%"><col style="width:19%"><col style="width:11%"><col style="width:23%"><col style="width:14%"><\/colgroup>/);
  });

  it('heads the page with the shop, the list number, the date, the count and the contacts, never the theme', () => {
    const head = html.match(/<div class="head">(.*?)<\/div><\/div>/s)[0];
    assert.equal(head, '<div class="head"><h1>فروشگاه &lt;نمونه&gt; &amp; شرکا</h1><div class="meta">'
      + 'لیست قیمت شماره ۷ | تاریخ ۱۴۰۳/۱/۱ | ۴ کالا<br>تلفن: 021&lt;1&gt; | اینستاگرام: ig&quot;x</div></div>');
    const withLogo = catalogHtml([], { ...settings, logoData: 'data:image/jpeg;base64,LOGO', theme: 'modern' }, { date: DATE });
    assert.match(withLogo, /<div class="head"><img class="logo" src="data:image\/jpeg;base64,LOGO" alt=""><h1>/);
    assert.doesNotMatch(withLogo, /قالب/, 'the theme is the page\'s word, not the customer\'s');
    const remoteLogo = catalogHtml([], { ...settings, logoData: 'https://tracker.test/logo.png' }, { date: DATE });
    assert.equal(remoteLogo.includes('tracker.test'), false);
  });

  it('writes list number 0 as ۰ in the title and the meta line', () => {
    const doc = catalogHtml([], { ...settings, listNumber: 0 }, { date: DATE });
    assert.match(doc, /<title>.* - لیست قیمت ۰<\/title>/);
    assert.match(doc, /لیست قیمت شماره ۰ \|/);
  });

  it('closes with the trimmed ad text, escaped, and the footer', () => {
    assert.match(html, /<\/table>\n<div class="ad">شرایط &lt;فروش&gt;\nنقدی<\/div>\n<div class="footer">Generated by Sarvel Price Manager<\/div>\n<\/div>\n/);
    assert.equal(catalogHtml(fixture, settings, { adText: ' \n ', date: DATE }).includes('class="ad"'), false);
  });

  it('adds the bar and the script in the interactive form only', () => {
    const bar = html.match(/<div class="bar">(.*?)<\/div>/)[1];
    assert.equal(bar, '<input id="search" type="search" placeholder="جست‌وجوی نام یا مدل..." autocomplete="off">'
      + '<select id="fcat"><option value="">همه دسته‌ها</option><option value="لوازم &lt;جانبی&gt;">لوازم &lt;جانبی&gt;</option>'
      + '<option value="بدون دستهبندی">بدون دستهبندی</option></select>'
      + '<select id="fst"><option value="">همه وضعیت‌ها</option><option value="موجود">موجود</option><option value="ناموجود">ناموجود</option></select>'
      + '<button id="print" type="button">چاپ / PDF</button>');
    assert.equal((html.match(/<script>/g) ?? []).length, 1);
    assert.match(html, /<script>\(function catalogScript\(\) \{.*\}\)\(\);<\/script>\n<\/body>\n<\/html>\n$/s);

    const plain = catalogHtml(fixture, settings, { interactive: false, date: DATE });
    assert.equal(plain.includes('class="bar"'), false);
    assert.equal(/<script/i.test(plain), false);
    assert.equal(plain.includes(' title='), false, 'no click hint where clicks do nothing');
    assert.match(plain, /<span class="cat-arrow">▼<\/span>/);
  });

  it('still has the heading, the header row and the footer without products', () => {
    const empty = catalogHtml([], settings, { date: DATE });
    assert.match(empty, /\| ۰ کالا<br>/);
    assert.match(empty, /<thead><tr><th>ردیف<\/th>/);
    assert.deepEqual(rowsOf(empty), []);
    assert.match(empty, /<select id="fcat"><option value="">همه دسته‌ها<\/option><\/select>/);
    assert.match(empty, /<div class="footer">Generated by Sarvel Price Manager<\/div>/);
  });

  it('colours the styles with a valid accent only', () => {
    const style = (color) => catalogHtml([], { ...settings, color }, { date: DATE }).match(/<style>(.*)<\/style>/s)[1];
    assert.match(style('#aa3300'), /background:#aa330022/);
    for (const bad of ['', 'red', '#abc', '#aa3300;}</style><script>alert(1)</script>', null]) {
      const css = style(bad);
      assert.match(css, /background:#155e7522/, JSON.stringify(bad));
      assert.equal(css.includes('<'), false, JSON.stringify(bad));
    }
  });
});

describe('outputThemeCss', () => {
  it('gives the classic look for an unknown theme and the default accent for a bad colour', () => {
    assert.equal(outputThemeCss('fancy', '#102030'), outputThemeCss('classic', '#102030'));
    assert.equal(outputThemeCss('modern', 'x;}'), outputThemeCss('modern', '#155e75'));
  });
  it('prints the compact theme with 5 mm margins, after the base rules', () => {
    const compact = outputThemeCss('compact', '#102030');
    assert.match(compact, /@page\{size:A4 portrait;margin:5mm\}/);
    assert.doesNotMatch(outputThemeCss('classic', '#102030'), /@page/);
  });
});
