import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { preTicked, matchRowsHtml, matchedTableHtml, siteRowsHtml } from '../../../../page/sync/tables.js';

const store = (price, stock = 'instock') => ({ id: 7, parent_id: 0, kind: 'product', price, stock_status: stock });

describe('preTicked', () => {
  const cases = [
    ['a matched row that agrees', { state: 'matched', sku: 'A', price: 1000, status: 'موجود', woo: store('100') }, false],
    ['a matched row whose price differs', { state: 'matched', sku: 'A', price: 2000, status: 'موجود', woo: store('100') }, true],
    ['a matched row whose stock differs', { state: 'matched', sku: 'A', price: 1000, status: 'ناموجود', woo: store('100') }, true],
    ['a matched row with page price 0 (it would sell for nothing)', { state: 'matched', sku: 'A', price: 0, status: 'موجود', woo: store('100') }, false],
    ['a matched row with page price 0 but a site price', { state: 'matched', sku: 'A', price: 0, sitePrice: 900, woo: store('100') }, true],
    ['a row the store lacks, with SKU', { state: 'not_found', sku: 'N', price: 1000 }, true],
    ['a row without SKU', { state: 'no_sku', sku: '', price: 1000 }, false],
    ['a row the store lacks, with page price 0', { state: 'not_found', sku: 'N', price: 0 }, false],
  ];
  for (const [name, x, want] of cases) it(name, () => assert.equal(preTicked(x, 'site'), want));

  it('judges the price 0 by the shop\'s sale-price choice', () => {
    const x = { state: 'matched', sku: 'A', price: 0, wholesalePrice: 800, woo: store('100') };
    assert.equal(preTicked(x, 'site'), false, 'would send 0');
    assert.equal(preTicked(x, 'wholesale'), true, 'sends 80 as the regular price');
  });
});

describe('the tables\' markup', () => {
  const evil = '<img src=x onerror=alert(1)>';
  const records = [
    { id: 1, state: 'matched', sku: evil, name: evil, price: 1000, status: 'موجود', woo: { ...store(evil), kind: 'variation' } },
    { id: 2, state: 'not_found', sku: 'N', name: 'n', price: 12345, status: 'ناموجود' },
  ];

  it('escapes every value from the records and the store', () => {
    const escaped = '&lt;img src=x onerror=alert(1)&gt;';
    const tables = [
      // [table, how many values it shows from the records and the store]
      ['match rows', matchRowsHtml(records, 'all', 'site'), 3],
      ['matched table', matchedTableHtml([records[0]], 'site'), 3],
      // A store name is HTML: the tag it spells out in references is its text.
      ['site rows', siteRowsHtml([{ sku: evil, name: '&lt;img src=x onerror=alert(1)&gt;', price: evil, type: evil }]), 4],
    ];
    for (const [name, html, shown] of tables) {
      assert.ok(!html.includes('<img'), `${name}: ${html}`);
      assert.equal(html.split(escaped).length - 1, shown, `${name} shows each value, escaped: ${html}`);
    }
  });

  it('aims the header box at the draft boxes only in the "sarvel_only" view', () => {
    assert.match(matchRowsHtml(records, 'all', 'site'), /data-ticks="woo-update-check"/);
    assert.match(matchRowsHtml(records, 'matched', 'site'), /data-ticks="woo-update-check"/);
    assert.match(matchRowsHtml(records, 'sarvel_only', 'site'), /data-ticks="woo-draft-check"/);
  });

  it('keeps every row as wide as the header', () => {
    const widths = (html) => html.split(/<tr[^>]*>/).slice(1).map((row) =>
      [...row.matchAll(/<t[hd](?: colspan="(\d+)")?/g)].reduce((n, m) => n + Number(m[1] ?? 1), 0));
    assert.deepEqual(widths(matchRowsHtml(records, 'all', 'site')), [11, 11, 11]);
    assert.deepEqual(widths(siteRowsHtml([{ kind: 'variation', parent_id: 3 }, {}])), [11, 11, 11]);
    assert.deepEqual(widths(siteRowsHtml([{ id: 1 }, { id: 2 }], undefined, new Set(['2']))), [11, 11, 11]);
    assert.deepEqual(widths(matchedTableHtml([records[0]], 'site')), [8, 8]);
    assert.deepEqual(widths(matchedTableHtml([], 'site')), [8, 8]);
  });
});

describe('a store sale the update would end', () => {
  const x = { state: 'matched', id: 1, sku: 'A', name: 'n', price: 1200, status: 'موجود',
    woo: { ...store('100'), regular_price: '120', sale_price: '100' } };
  const note = 'حراج فروشگاه (۱۰۰) برداشته می‌شود';
  it('is said in both tables and ticks the row, unless the shop keeps the store\'s sales', () => {
    assert.ok(matchRowsHtml([x], 'all', 'site').includes(note));
    assert.ok(matchedTableHtml([x], 'site').includes(note));
    assert.equal(preTicked(x, 'site'), true);
    assert.ok(!matchRowsHtml([x], 'all', 'site', true).includes(note));
    assert.ok(!matchedTableHtml([x], 'site', true).includes(note));
    assert.equal(preTicked(x, 'site', true), false, 'the regular prices agree');
  });
});

describe('a stock the store keeps by quantity', () => {
  it('is said beside the stock verdict and does not tick the row on its own', () => {
    const x = { state: 'matched', id: 1, sku: 'A', name: 'n', price: 1000, status: 'موجود',
      woo: { ...store('100', 'onbackorder'), manage_stock: true } };
    const note = 'موجودی با تعداد مدیریت می‌شود';
    assert.equal(preTicked(x, 'site'), false);
    assert.equal(preTicked({ ...x, price: 2000 }, 'site'), true, 'a price change still ticks it');
    assert.ok(matchRowsHtml([x], 'all', 'site').includes(note));
    assert.ok(matchedTableHtml([x], 'site').includes('هماهنگ؛ ' + note));
    assert.ok(!matchRowsHtml([{ ...x, woo: store('100', 'onbackorder') }], 'all', 'site').includes(note));
  });
});

describe('the store\'s words', () => {
  const typeCell = (item) => siteRowsHtml([item]).match(/<td class="name">.*?<\/td><td>(.*?)<\/td>/)[1];
  const cases = [
    [{ type: 'simple' }, 'ساده'], [{ type: 'variable' }, 'متغیر'], [{ kind: 'variation', type: 'variation' }, 'تنوع'],
    [{ type: 'external' }, 'خارجی'], [{ type: 'grouped' }, 'گروهی'], [{}, 'محصول'],
  ];
  for (const [item, word] of cases) {
    it(`names ${JSON.stringify(item)} «${word}»`, () => assert.equal(typeCell(item), word));
  }

  it('marks a matched variation and a draft in Persian', () => {
    const records = [
      { id: 1, state: 'matched', sku: 'V', name: 'v', price: 1, woo: { id: 9, kind: 'variation', price: '1' } },
      { id: 2, state: 'not_found', sku: 'N', name: 'n', price: 1 },
    ];
    const html = matchRowsHtml(records, 'all', 'site');
    assert.match(html, /<td>9 \(تنوع\)<\/td>/);
    assert.match(html, /آماده پیش‌نویس/);
    assert.doesNotMatch(html, /Variation|Draft/);
  });
});

describe('the view of the products only in the store', () => {
  const items = [
    { id: 1, kind: 'product', type: 'simple', sku: 'A1', name: 'a' },
    { id: 2, kind: 'product', type: 'simple', sku: ' ', name: 'b' },
    { id: 3, kind: 'product', type: 'variable', sku: 'V', name: 'v' },
    { id: 4, kind: 'variation', parent_id: 3, sku: 'V-1', name: 'v1' },
    { id: 5, kind: 'product', type: 'simple', sku: '', name: 'e' },
  ];
  const firstCells = (html) => [...html.matchAll(/<tr>(<t[hd][^>]*>(?:<input[^>]*>)?[^<]*<\/t[hd]>)/g)].map((m) => m[1]);

  it('ticks the rows with a SKU, boxes none that gathers others, and words those added already', () => {
    assert.deepEqual(firstCells(siteRowsHtml(items, items, new Set(['5']))), [
      '<th><input type="checkbox" title="انتخاب/رد انتخاب همه" data-ticks="woo-add-check"></th>',
      '<td><input type="checkbox" class="woo-add-check" data-id="1" checked></td>',
      '<td><input type="checkbox" class="woo-add-check" data-id="2"></td>',
      '<td></td>',
      '<td><input type="checkbox" class="woo-add-check" data-id="4" checked></td>',
      '<td class="woo-added">در فهرست</td>',
    ]);
  });

  it('has no boxes in the other site views', () => {
    assert.doesNotMatch(siteRowsHtml(items), /<input/);
  });
});

describe('the way a matched row goes', () => {
  const records = [
    { id: 1, state: 'matched', sku: 'A', name: 'a', price: 1000, status: 'موجود', woo: store('200') },
    { id: 2, state: 'not_found', sku: 'N', name: 'n', price: 1000 },
  ];
  it('is chosen beside the box of a matched row only, the list to the store first', () => {
    const html = matchRowsHtml(records, 'all', 'site');
    assert.equal(html.split('class="woo-direction"').length - 1, 1);
    assert.match(html, /<td class="woo-pick"><input type="checkbox" class="woo-update-check" data-id="1" checked><select class="woo-direction"[^>]*><option value="push">فهرست ← سایت<\/option><option value="take">سایت ← فهرست<\/option><\/select><\/td>/);
  });

  it('says a row whose values were taken from the store', () => {
    const taken = { ...records[0], price: 2000, taken: true };
    assert.match(matchRowsHtml([taken], 'all', 'site'), /<td>از سایت گرفته شد<\/td>/);
    assert.match(matchedTableHtml([taken], 'site'), /<td>از سایت گرفته شد<\/td>/);
  });
});
