import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { BLOCK_SIZE, FIND_GROUP, headingRow, listBlocks, listEntries, productRow, standInRow } from '../../../../page/list/rows.js';

// An entry as a short text: "# heading total" or the product's id and number.
const brief = (entry) => (entry.product ? `${entry.product.id}@${entry.number}` : `# ${entry.heading} ${entry.total}`);

describe('listEntries', () => {
  const cases = [
    ['nothing', [], []],
    ['one run per category', [{ id: 1, category: 'الف' }, { id: 2, category: 'الف' }, { id: 3, category: 'ب' }],
      ['# الف 2', '1@1', '2@2', '# ب 1', '3@3']],
    ['a category split in two runs, both headed with its full total',
      [{ id: 1, category: 'الف' }, { id: 2, category: 'ب' }, { id: 3, category: 'الف' }],
      ['# الف 2', '1@1', '# ب 1', '2@2', '# الف 2', '3@3']],
    ['missing, empty and blank categories under one heading',
      [{ id: 1 }, { id: 2, category: '' }, { id: 3, category: ' ' }],
      ['# بدون دستهبندی 3', '1@1', '2@2', '3@3']],
  ];
  for (const [name, list, want] of cases) {
    it(`draws ${name}`, () => assert.deepEqual(listEntries(list).map(brief), want, name));
  }
});

describe('listBlocks', () => {
  const sizes = (count) => listBlocks(Array.from({ length: count }, (_, i) => i)).map((block) => block.length);
  const cases = [[0, []], [1, [1]], [BLOCK_SIZE, [BLOCK_SIZE]], [BLOCK_SIZE * 2 + 3, [BLOCK_SIZE, BLOCK_SIZE, 3]]];
  for (const [count, want] of cases) {
    it(`cuts ${count} entries into blocks of ${want.join(', ') || 'none'}`, () => assert.deepEqual(sizes(count), want));
  }
});

describe('standInRow', () => {
  const block = [
    { heading: '<b>', total: 6 },
    ...Array.from({ length: 6 }, (_, i) => ({ product: { id: i, name: `کالا ${i}`, sku: i ? `S${i}` : undefined }, number: i + 1 })),
  ];
  const row = standInRow(block);

  it('reckons its height from its products and headings', () => {
    assert.match(row, /^<tr class="stand-in" style="--rows:6;--headings:1"><td colspan="9">/);
  });

  it('keeps every entry\'s text, escaped, a line each, in boxes that find-in-page reveals', () => {
    const boxes = [...row.matchAll(/<div hidden="until-found">([^<]*)<\/div>/g)].map((m) => m[1].split('\n'));
    assert.deepEqual(boxes.map((lines) => lines.length), [FIND_GROUP, block.length - FIND_GROUP]);
    assert.deepEqual(boxes.flat(), ['&lt;b&gt;', 'کالا 0 ', 'کالا 1 S1', 'کالا 2 S2', 'کالا 3 S3', 'کالا 4 S4', 'کالا 5 S5']);
  });
});

describe('headingRow', () => {
  it('writes the name and the total in Persian digits, the name escaped', () => {
    assert.equal(headingRow('<b>', 1200),
      '<tr class="category-row"><td colspan="9">&lt;b&gt; <span class="cat-count">(۱٬۲۰۰ کالا)</span></td></tr>');
  });
});

describe('productRow', () => {
  const money = (v) => `[${v ?? 0}]`;
  const cells = (markup) => markup.match(/<td[^>]*>/g).length;

  it('has nine cells, the running number in Persian digits first', () => {
    const row = productRow({ id: 7 }, 12, money);
    assert.equal(cells(row), 9);
    assert.match(row, /^<tr><td>۱۲<\/td>/);
  });

  it('escapes every value from the record, and leaves the picture\'s data out of the markup', () => {
    const row = productRow({
      id: 3, sku: '<s>', name: "Sam's \"best\"", description: '</textarea><script>', url: 'a.ir/?q=<x>',
      imageData: 'data:image/jpeg;base64,AA"onerror="x', price: 1, sitePrice: 2,
    }, 1, money);
    assert.doesNotMatch(row, /<s>|<script>|<x>|"onerror=|Sam's/);
    assert.match(row, /alt="Sam&#39;s &quot;best&quot;"/);
    assert.doesNotMatch(row, /data:image|src=/);
    assert.match(row, />\n&lt;\/textarea&gt;&lt;script&gt;<\/textarea>/);
  });

  it('links the picture without a class and the name with "product-link"', () => {
    const row = productRow({ id: 1, name: 'n', url: 'shop.ir', imageData: 'data:image/jpeg;base64,AA' }, 1, money);
    assert.match(row, /<td><a class="" href="https:\/\/shop.ir" target="_blank" rel="noopener"><img class="thumb"/);
    assert.match(row, /<td class="name"><a class="product-link" href="https:\/\/shop.ir"[^>]*>n<\/a><\/td>/);
  });

  it('shows the dashed box without a picture, and no link without an address', () => {
    const row = productRow({ id: 1, name: 'n' }, 1, money);
    assert.match(row, /<td><div class="placeholder">بدون عکس<\/div><\/td>/);
    assert.doesNotMatch(row, /<a /);
  });

  it('puts both prices through the money function and the tag after a batch price change', () => {
    const row = productRow({ id: 1, price: 5, priceChangedInBatch: true }, 1, money);
    assert.match(row, /class="inline-price" data-id="1" inputmode="numeric" autocomplete="off" value="\[5\]"><span class="price-change-tag">تغییر قیمت<\/span>/);
    assert.match(row, /class="inline-site-price" data-id="1" inputmode="numeric" autocomplete="off" value="\[0\]">/);
    assert.doesNotMatch(productRow({ id: 1, priceChangedInBatch: false }, 1, money), /price-change-tag/);
  });

  const statuses = [
    ['موجود', 'ok', '<option selected>موجود</option><option>ناموجود</option>'],
    ['ناموجود', 'no', '<option>موجود</option><option selected>ناموجود</option>'],
    [undefined, 'no', '<option>موجود</option><option selected>ناموجود</option>'],
  ];
  for (const [status, cls, options] of statuses) {
    it(`draws the status ${status} as "${cls}"`, () => {
      const row = productRow({ id: 1, status }, 1, money);
      assert.ok(row.includes(`<select class="inline-status ${cls}" data-id="1">${options}</select>`), row);
    });
  }

  const handlerIds = [
    ['a numeric id', 5, '5'],
    ['a text id of older data', `a'b"<`, 'a&#39;b&quot;&lt;'],
  ];
  for (const [name, id, attribute] of handlerIds) {
    it(`hands ${name} to the row's buttons`, () => {
      const row = productRow({ id }, 1, money);
      assert.ok(row.includes(`<button data-edit="${attribute}">ویرایش</button>`), row);
      assert.ok(row.includes(`<button class="danger" data-remove="${attribute}">حذف</button>`), row);
    });
  }
});
