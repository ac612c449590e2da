import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  normHeader, pickCol, findHeaderRow, mapColumns, HEADER_VARIANTS, NO_LAYOUT,
} from '../../../../page/exchange/xlsx-columns.js';
import { EXPORT_HEADERS } from '../../../../page/exchange/xlsx-export.js';
import { TEMPLATE_HEADERS } from '../../../../page/exchange/bundle-texts.js';
import { SKU_CASES } from '../../fixtures/sku-cases.mjs';

describe('normHeader', () => {
  const cases = [
    ['  نام   کالا  ', 'نام کالا'],
    ['نام\u200Cکالا', 'نام کالا'],
    ['قیمت\u200Fفروش', 'قیمت فروش'],
    ['\uFEFFSKU', 'sku'],
    ['دسته\u200C\u200Cبندی', 'دسته بندی'],
    ['Model\tNo\nX', 'model no x'],
    ['نام\u00A0کالا', 'نام کالا'],
    [undefined, ''],
    [null, ''],
    [12, '12'],
  ];
  for (const [input, want] of cases) {
    it(`${JSON.stringify(input)} → ${JSON.stringify(want)}`, () => assert.equal(normHeader(input), want));
  }

  // The import keeps its own rules, which stored lists were merged by; the table says where they
  // differ from the SKU key.
  for (const { name, sku, import: compared } of SKU_CASES) {
    it(`compares the SKU of ${name} as the table records`, () => assert.equal(normHeader(sku), compared));
  }
});

describe('pickCol', () => {
  const V = HEADER_VARIANTS;
  const cases = [
    ['the leftmost header holding a variant', ['ردیف', 'نام کالا', 'قیمت'], V.name, 1],
    ['"قیمت فروش" in C and "قیمت تخفیفدار" in D: price from C', ['نام', 'کد', 'قیمت فروش', 'قیمت تخفیفدار'], V.price, 2],
    ['… and the discount price from D', ['نام', 'کد', 'قیمت فروش', 'قیمت تخفیفدار'], V.discountPrice, 3],
    ['"قیمت" in C wins over "قیمت فروش" in D', ['نام', 'کد', 'قیمت', 'قیمت فروش'], V.price, 2],
    ['"SKU" in capitals', ['نام کالا', 'SKU'], V.sku, 1],
    ['a ZWNJ in the header reads as a space', ['نام کالا', 'قیمت تخفیف\u200Cدار'], V.discountPrice, 1],
    ['a joined word without a joiner', ['نام', 'دستهبندی'], V.category, 1],
    ['a header holding a variant inside a longer text', ['عنوان', 'آدرس صفحه محصول'], V.link, 1],
    ['"URL" in capitals', ['نام', 'Product URL'], V.link, 1],
    ['missing cells are passed over', [, , 'توضیحات'], V.description, 2], // eslint-disable-line no-sparse-arrays
    ['no header for the field', ['نام', 'قیمت'], V.status, -1],
    ['a header that is exactly a variant wins over one further left that holds one', ['ردیف', 'لینک محصول', 'کد یا مدل', 'نام کالا'], V.name, 3],
    ['"کد کالا" left of "نام کالا": the name from the name column', ['کد کالا', 'نام کالا', 'قیمت'], V.name, 1],
    ['"قیمت خرید" left of "قیمت فروش": the price from the selling price', ['نام', 'قیمت خرید', 'قیمت فروش'], V.price, 2],
    ['no exact header: the leftmost holding a variant', ['کد', 'مدل / نام کالا', 'قیمت'], V.name, 1],
    ['an empty row', [], V.name, -1],
  ];
  for (const [name, headers, variants, want] of cases) {
    it(name, () => assert.equal(pickCol(headers, variants), want));
  }
});

describe('findHeaderRow', () => {
  const title = (n) => Array.from({ length: n }, (_, i) => [`فروشگاه نمونه ${i + 1}`]);
  const cases = [
    ['headers in the first row', [['نام کالا', 'قیمت'], ['a', '1']], 0],
    ['a title in rows 1 to 4, headers in row 5', [...title(4), ['نام کالا', 'قیمت'], ['a', '1']], 4],
    ['headers in the 20th row', [...title(19), ['نام', 'مدل'], ['a', 'b']], 19],
    ['headers in the 21st row are not found', [...title(20), ['نام', 'مدل'], ['a', 'b']], -1],
    ['"نام" with "محصول" in different cells', [['', 'نام'], ['', 'x', 'لینک محصول']], -1],
    ['"نام" with "محصول" in one row, across cells', [['نام', , 'محصول']], 0], // eslint-disable-line no-sparse-arrays
    ['"قیمت" without "نام" is a title', [['لیست قیمت'], ['نام و مدل']], 1],
    ['joiners and case do not hide the words', [['نام\u200Cکالا', 'قیمت']], 0],
    ['no qualifying row', [['a', 'b'], ['c', 'd']], -1],
  ];
  for (const [name, rows, want] of cases) {
    it(name, () => assert.equal(findHeaderRow(rows), want));
  }
});

describe('mapColumns', () => {
  const noHeaderOnly = { purchasePrice: -1, wholesalePrice: -1, consumerPrice: -1 };
  it('maps every field from its header and starts after the header row', () => {
    const rows = [
      ['لیست قیمت'],
      ['ردیف', 'نام کالا', 'کد کالا', 'توضیحات', 'دسته بندی', 'قیمت فروش', 'قیمت تخفیف دار', 'وضعیت', 'لینک'],
      ['1', 'x'],
    ];
    assert.deepEqual(mapColumns(rows), {
      layout: 'header', start: 2, name: 1, sku: 2, description: 3, category: 4, price: 5, discountPrice: 6, status: 7, link: 8, ...noHeaderOnly,
    });
  });

  it('gives -1 to every field without a column', () => {
    assert.deepEqual(mapColumns([['نام', 'قیمت'], ['a', '1']]), {
      layout: 'header', start: 1, name: 0, sku: -1, description: -1, category: -1, price: 1, discountPrice: -1, status: -1, link: -1, ...noHeaderOnly,
    });
  });

  const legacy = {
    layout: 'legacy', start: 0, name: 3, sku: -1, description: -1, category: 4, price: 2, discountPrice: -1, status: 0, link: 5, ...noHeaderOnly,
  };
  const legacyCases = [
    ['D, E and F filled in the first row', [['موجود', '1', '100', 'هدفون', 'صوتی', 'http://x']], legacy],
    ['D, E and F filled in the 8th row', [...Array.from({ length: 7 }, () => ['x']), ['', '', '', 'd', 'e', 'f']], legacy],
    ['D, E and F filled only in the 9th row', [...Array.from({ length: 8 }, () => ['x']), ['', '', '', 'd', 'e', 'f']], null],
    ['F holding only spaces', [['', '', '', 'd', 'e', '  ']], null],
  ];
  for (const [name, rows, want] of legacyCases) {
    it(`older layout: ${name}`, () => {
      if (want) assert.deepEqual(mapColumns(rows), want);
      else assert.throws(() => mapColumns(rows), { message: NO_LAYOUT });
    });
  }

  it('recognises the exported workbook by its header row and reads it by its own columns', () => {
    const map = mapColumns([EXPORT_HEADERS, ['1', 'مشاهده محصول', 'K1', 'کیبورد']]);
    assert.deepEqual(map, {
      layout: 'exported', start: 1, name: 3, sku: 2, description: 4, category: 5, price: 6, discountPrice: -1, status: 7, link: 1, ...noHeaderOnly,
    });
  });

  it('recognises the exported headers after a title row, and with joiners changed', () => {
    const headers = EXPORT_HEADERS.map((h) => h.replace(' ', '\u200C'));
    assert.equal(mapColumns([['عنوان'], headers, ['1']]).layout, 'exported');
  });

  it('reads a sheet whose header row differs from the exported one in one cell by the header rules', () => {
    const headers = [...EXPORT_HEADERS];
    headers[4] = 'شرح';
    const map = mapColumns([headers, ['1']]);
    assert.equal(map.layout, 'header');
    assert.equal(map.name, 3, 'the header rules pick "نام کالا", which is exactly a name header');
  });
});

describe('the import template\'s columns', () => {
  it('each feeds its own field', () => {
    const headers = [...TEMPLATE_HEADERS];
    const map = mapColumns([headers, ['x']]);
    const field = (f) => (map[f] < 0 ? null : headers[map[f]]);
    assert.deepEqual(
      Object.fromEntries(Object.keys(HEADER_VARIANTS).map((f) => [f, field(f)])),
      {
        name: 'نام کالا', sku: 'کد کالا', description: 'توضیحات', category: 'دسته‌بندی', price: 'قیمت فروش',
        discountPrice: 'قیمت تخفیف‌دار', status: 'وضعیت', link: 'لینک محصول',
        purchasePrice: 'قیمت خرید', wholesalePrice: 'قیمت همکاری', consumerPrice: 'قیمت مصرف‌کننده',
      },
    );
  });

  it('the consumer price written with a half-space is found too', () => {
    assert.equal(pickCol(['نام', 'قیمت مصرف\u200Cکننده'], HEADER_VARIANTS.consumerPrice), 1);
  });
});
