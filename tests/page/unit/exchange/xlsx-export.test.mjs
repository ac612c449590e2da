import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import {
  xlsxParts, exportOrder, cell, xmlEsc, EXPORT_HEADERS, EXPORT_COLUMNS, NO_CATEGORY_HEADING,
} from '../../../../page/exchange/xlsx-export.js';
import { zipBytes } from '../../../../page/exchange/zip.js';
import { EXPORT_FIXTURE } from '../../fixtures/export-products.mjs';

const SHEET = 'xl/worksheets/sheet1.xml';
const SHEET_RELS = 'xl/worksheets/_rels/sheet1.xml.rels';
const CAPTION = 'مشاهده محصول';

const unescape = (s) => s.replace(/&(lt|gt|quot|apos|amp);/g, (_, e) => ({ lt: '<', gt: '>', quot: '"', apos: "'", amp: '&' })[e]);

// The sheet's rows as the writer lays them out: row number, row attributes, and each cell's
// reference, style, kind and value (text unescaped).
function rowsOf(sheetXml) {
  return [...sheetXml.matchAll(/<row r="(\d+)"([^>]*)>(.*?)<\/row>/g)].map(([, r, attrs, body]) => ({
    r: Number(r),
    attrs: attrs.trim(),
    cells: [...body.matchAll(/<c r="([A-Z]+\d+)" s="(\d+)"( t="inlineStr")?>(?:<is><t>(.*?)<\/t><\/is>|<v>(.*?)<\/v>)<\/c>/g)]
      .map(([, ref, s, inline, t, v]) => ({ ref, s: Number(s), value: inline ? unescape(t) : Number(v) })),
  }));
}

const values = (row) => row.cells.map((c) => c.value);
const relationships = (xml) => [...xml.matchAll(/<Relationship ([^>]*)\/>/g)]
  .map(([, attrs]) => Object.fromEntries([...attrs.matchAll(/(\w+)="([^"]*)"/g)].map(([, k, v]) => [k, unescape(v)])));

function xmllint(xml) {
  execFileSync('xmllint', ['--noout', '-'], { input: xml, stdio: ['pipe', 'pipe', 'pipe'] });
}

const fixture = EXPORT_FIXTURE;

describe('xmlEsc', () => {
  const cases = [
    ['a & b', 'a &amp; b'],
    ['<t>', '&lt;t&gt;'],
    ['"q" \'a\'', '&quot;q&quot; &apos;a&apos;'],
    ['&amp;', '&amp;amp;'],
    ['نیم‌فاصله', 'نیم‌فاصله'],
    ['tab\tline\ncr\r', 'tab\tline\ncr\r'],
    ['nul\u0000bell\u0007vt\u000Bff\u000Cesc\u001B\uFFFF', 'nulbellvtffesc'],
    [undefined, ''],
    [null, ''],
    [12.5, '12.5'],
  ];
  for (const [input, want] of cases) {
    it(`writes ${JSON.stringify(input)} as ${JSON.stringify(want)}`, () => {
      assert.equal(xmlEsc(input), want);
    });
  }
});

describe('cell', () => {
  const cases = [
    ['a text cell', ['a<b', 'D3'], '<c r="D3" s="0" t="inlineStr"><is><t>a&lt;b</t></is></c>'],
    ['a missing text', [undefined, 'E3'], '<c r="E3" s="0" t="inlineStr"><is><t></t></is></c>'],
    ['a styled number', [12.5, 'G3', true, 3], '<c r="G3" s="3"><v>12.5</v></c>'],
    ['a missing number', [undefined, 'G4', true, 3], '<c r="G4" s="3"><v>0</v></c>'],
    ['an empty number', ['', 'G5', true], '<c r="G5" s="0"><v>0</v></c>'],
    ['a number that is not one', ['abc', 'G6', true], '<c r="G6" s="0"><v>0</v></c>'],
    ['a number held as text', ['1250000', 'G7', true], '<c r="G7" s="0"><v>1250000</v></c>'],
  ];
  for (const [label, args, want] of cases) {
    it(`writes ${label}`, () => assert.equal(cell(...args), want));
  }
});

describe('exportOrder', () => {
  it('sorts by category then name in Persian order, ties in list order, the list untouched', () => {
    const list = [
      { id: 1, category: 'ب', name: 'ی' },
      { id: 2, category: 'آ', name: 'پ' },
      { id: 3, category: 'ب', name: 'ا' },
      { id: 4, name: 'ز' },
      { id: 5, category: 'آ', name: 'پ' },
      { id: 6, category: 'ب', name: 'ا' },
    ];
    const before = list.map((p) => p.id);
    assert.deepEqual(exportOrder(list).map((p) => p.id), [4, 2, 5, 3, 6, 1]);
    assert.deepEqual(list.map((p) => p.id), before);
  });
});

describe('xlsxParts', () => {
  it('writes the header row alone for an empty list, with no merges, links or sheet relationships', () => {
    const parts = xlsxParts([]);
    assert.deepEqual([...parts.keys()], [
      '[Content_Types].xml', '_rels/.rels', 'xl/workbook.xml', 'xl/_rels/workbook.xml.rels', 'xl/styles.xml', SHEET,
    ]);
    const rows = rowsOf(parts.get(SHEET));
    assert.equal(rows.length, 1);
    assert.equal(rows[0].attrs, 'ht="28" customHeight="1"');
    assert.deepEqual(values(rows[0]), EXPORT_HEADERS);
    assert.deepEqual(rows[0].cells.map((c) => `${c.ref}:${c.s}`), 'ABCDEFGH'.split('').map((l) => `${l}1:1`));
    assert.doesNotMatch(parts.get(SHEET), /mergeCells|hyperlinks/);
  });

  it('puts a merged heading row before each category and numbers products across the sheet', () => {
    const list = [
      { name: 'ب', category: 'دوم', price: 3 },
      { name: 'الف', category: 'اول', price: 1 },
      { name: 'ب', category: 'اول', price: 2 },
    ];
    const sheet = xlsxParts(list).get(SHEET);
    const rows = rowsOf(sheet);
    assert.deepEqual(rows.map((r) => r.r), [1, 2, 3, 4, 5, 6]);
    assert.deepEqual(rows.map((r) => r.cells[0].value), [EXPORT_HEADERS[0], 'اول', 1, 2, 'دوم', 3]);
    for (const r of [rows[1], rows[4]]) {
      assert.equal(r.attrs, 'ht="24" customHeight="1"');
      assert.deepEqual(r.cells.map((c) => `${c.ref}:${c.s}`), [`A${r.r}:2`]);
    }
    assert.match(sheet, /<mergeCells count="2"><mergeCell ref="A2:H2"\/><mergeCell ref="A5:H5"\/><\/mergeCells>/);
    assert.deepEqual(values(rows[3]), [2, '', '', 'ب', '', 'اول', 2, '']);
  });

  it('gives neighbouring products without a category one shared heading, also in column F', () => {
    const rows = rowsOf(xlsxParts([{ name: 'ب' }, { name: 'الف', category: '' }]).get(SHEET));
    assert.deepEqual(rows.map((r) => r.cells[0].value), [EXPORT_HEADERS[0], NO_CATEGORY_HEADING, 1, 2]);
    assert.deepEqual(rows.slice(2).map((r) => r.cells[5].value), [NO_CATEGORY_HEADING, NO_CATEGORY_HEADING]);
  });

  it('links only products with an address, numbering relationships in product order', () => {
    const list = [
      { name: 'الف', url: '' },
      { name: 'ب', url: 'https://shop.test/b?x=1&y="2"' },
      { name: 'پ' },
    ];
    const parts = xlsxParts(list);
    const rows = rowsOf(parts.get(SHEET));
    assert.deepEqual(rows.slice(2).map((r) => r.cells[1].value), ['', CAPTION, '']);
    assert.match(parts.get(SHEET), /<hyperlinks><hyperlink ref="B4" r:id="rId1"\/><\/hyperlinks>/);
    assert.deepEqual(relationships(parts.get(SHEET_RELS)), [{
      Id: 'rId1',
      Type: 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink',
      Target: 'https://shop.test/b?x=1&y="2"',
      TargetMode: 'External',
    }]);
  });

  it('writes every product field in its column, markup characters intact, prices in stored rials', () => {
    const rows = rowsOf(xlsxParts(fixture).get(SHEET));
    const products = rows.filter((r) => r.cells.length === 8).slice(1);
    assert.deepEqual(products.map(values), [
      [1, '', '', 'بی دسته دو', '', NO_CATEGORY_HEADING, 0, ''],
      [2, CAPTION, '', 'بی دسته یک', 'خطخراب', NO_CATEGORY_HEADING, 300, 'موجود'],
      [3, '', 'HD-2', 'هارد', '', 'ذخیره‌سازی', 12.5, 'ناموجود'],
      [4, '', 'CB-3', 'کابل', '', 'لوازم جانبی', 0, 'موجود'],
      [5, CAPTION, 'KB-100', 'کیبورد & ماوس <بی‌سیم>', 'رنگ "مشکی" و \'سفید\'', 'لوازم جانبی', 1250000, 'موجود'],
    ]);
    assert.deepEqual(products[0].cells.map((c) => c.s), [0, 0, 0, 0, 0, 0, 3, 0]);
  });

  it('lays out a right-to-left sheet with a frozen header, fixed widths and A4 fitted to width', () => {
    const sheet = xlsxParts(fixture).get(SHEET);
    const order = ['<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr>',
      '<sheetView rightToLeft="1" workbookViewId="0" zoomScale="90"><pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/></sheetView>',
      '<cols>', '<sheetData>', '<mergeCells', '<hyperlinks>',
      '<pageMargins left="0.2" right="0.2" top="0.35" bottom="0.35" header="0.1" footer="0.1"/>',
      '<pageSetup paperSize="9" orientation="portrait" fitToWidth="1" fitToHeight="0" horizontalDpi="300" verticalDpi="300"/>'];
    const at = order.map((s) => sheet.indexOf(s));
    assert.ok(at.every((p, i) => p > 0 && (i === 0 || p > at[i - 1])), `elements out of order or missing: ${at}`);
    const widths = [...sheet.matchAll(/<col min="(\d)" max="(\d)" width="(\d+)" customWidth="1"\/>/g)]
      .map(([, min, max, w]) => [Number(min), Number(max), Number(w)]);
    assert.deepEqual(widths, EXPORT_COLUMNS.map((c, i) => [i + 1, i + 1, c.width]));
  });

  it('gives the header and headings solid fills past the two fills Excel reserves', () => {
    const styles = xlsxParts([]).get('xl/styles.xml');
    const fills = [...styles.matchAll(/<fill>(.*?)<\/fill>/g)].map(([, f]) => f);
    assert.deepEqual(fills, [
      '<patternFill patternType="none"/>',
      '<patternFill patternType="gray125"/>',
      '<patternFill patternType="solid"><fgColor rgb="FF0C4A6E"/></patternFill>',
      '<patternFill patternType="solid"><fgColor rgb="FFDCEEF3"/></patternFill>',
    ]);
    const xfs = [...styles.match(/<cellXfs count="4">(.*)<\/cellXfs>/)[1].matchAll(/<xf [^>]*fontId="(\d)" fillId="(\d)"/g)]
      .map(([, font, fill]) => [Number(font), Number(fill)]);
    assert.deepEqual(xfs, [[0, 0], [1, 2], [2, 3], [3, 0]]);
  });

  it('writes well-formed parts whose content types and relationships all resolve', () => {
    const parts = xlsxParts(fixture);
    for (const [name, xml] of parts) {
      assert.ok(xml.startsWith('<?xml version="1.0" encoding="UTF-8"?>'), name);
      assert.doesNotThrow(() => xmllint(xml), name);
    }
    for (const [, partName] of parts.get('[Content_Types].xml').matchAll(/PartName="\/([^"]+)"/g)) {
      assert.ok(parts.has(partName), `content type for a missing part ${partName}`);
    }
    const internal = [
      ...relationships(parts.get('_rels/.rels')).map((r) => r.Target),
      ...relationships(parts.get('xl/_rels/workbook.xml.rels')).map((r) => `xl/${r.Target}`),
    ];
    for (const target of internal) assert.ok(parts.has(target), `relationship to a missing part ${target}`);
  });
});
