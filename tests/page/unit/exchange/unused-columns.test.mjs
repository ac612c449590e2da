import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { unusedColumns, unusedText } from '../../../../page/exchange/unused-columns.js';
import { mapColumns } from '../../../../page/exchange/xlsx-columns.js';
import { TEMPLATE_HEADERS } from '../../../../page/exchange/bundle-texts.js';
import { EXPORT_HEADERS } from '../../../../page/exchange/xlsx-export.js';

describe('unusedColumns', () => {
  const cases = [
    ['the template: every column is read', [[...TEMPLATE_HEADERS], ['x']], []],
    ['a supplier\'s list: the columns no field reads, left to right', [
      ['لیست قیمت'],
      ['ردیف', 'نام کالا', 'قیمت سایت', 'قیمت فروش', 'گارانتی', , '  ', 'وزن'], // eslint-disable-line no-sparse-arrays
      ['1', 'x'],
    ], ['ردیف', 'قیمت سایت', 'گارانتی', 'وزن']],
    ['two headers for one field: the second is unused', [['نام کالا', 'قیمت', 'قیمت'], ['x']], ['قیمت']],
    ['the exported workbook: its row number', [[...EXPORT_HEADERS], ['1', '', 'K1', 'x']], ['ردیف']],
    ['the older layout has no headers to name', [['موجود', '1', '100', 'هدفون', 'صوتی', 'http://x', 'اضافه'], ['x']], []],
  ];
  for (const [name, rows, want] of cases) {
    it(name, () => assert.deepEqual(unusedColumns(rows, mapColumns(rows)), want));
  }
});

describe('unusedText', () => {
  const cases = [
    [[], ''],
    [['ردیف'], '\nستون‌هایی که خوانده نشد (۱): «ردیف»'],
    [['ردیف', 'قیمت سایت'], '\nستون‌هایی که خوانده نشد (۲): «ردیف»، «قیمت سایت»'],
  ];
  for (const [headers, want] of cases) {
    it(JSON.stringify(headers), () => assert.equal(unusedText(headers), want));
  }
});
