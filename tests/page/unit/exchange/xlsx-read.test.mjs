import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readSheet, columnIndex } from '../../../../page/exchange/xlsx-read.js';
import { mapColumns } from '../../../../page/exchange/xlsx-columns.js';
import { parseXml } from '../../fixtures/xml.mjs';
import { HANDMADE, HANDMADE_GRID, BROKEN, zipParts } from '../../fixtures/workbooks.mjs';

const MAIN = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
const REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';

describe('columnIndex', () => {
  const cases = [['A1', 0], ['Z9', 25], ['AA10', 26], ['AZ1', 51], ['BA1', 52], ['XFD1048576', 16383], ['$C$3', 2], ['1', 0], ['', 0], ['a1', 0],
    ['XFE1', 16384], ['AAAAAAAAAA1', 16384]];
  for (const [ref, want] of cases) {
    it(`${JSON.stringify(ref)} → ${want}`, () => assert.equal(columnIndex(ref), want));
  }
});

describe('readSheet, workbooks in the structures other writers produce', () => {
  for (const [name, parts] of Object.entries(HANDMADE)) {
    it(name, async () => {
      const sheet = await readSheet(await zipParts(parts()), parseXml);
      assert.deepEqual(sheet, { rows: HANDMADE_GRID, links: [] });
    });
  }
});

describe('readSheet, workbooks it refuses', () => {
  for (const [name, { bytes, message }] of Object.entries(BROKEN)) {
    it(name, async () => {
      await assert.rejects(async () => {
        const sheet = await readSheet(await bytes(), parseXml);
        mapColumns(sheet.rows);
      }, { message });
    });
  }
});

// A workbook of one sheet whose sheet data and extra parts are given.
function oneSheet(sheetBody, extra = {}) {
  return zipParts({
    'xl/workbook.xml': `<workbook xmlns="${MAIN}" xmlns:r="${REL}"><sheets><sheet name="s" sheetId="1" r:id="rId1"/></sheets></workbook>`,
    'xl/_rels/workbook.xml.rels': '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
      + `<Relationship Id="rId1" Type="${REL}/worksheet" Target="worksheets/sheet1.xml"/></Relationships>`,
    'xl/worksheets/sheet1.xml': `<worksheet xmlns="${MAIN}" xmlns:r="${REL}">${sheetBody}</worksheet>`,
    ...extra,
  });
}

describe('readSheet, cells', () => {
  const cases = [
    ['row numbers are not read: rows left out leave no gap', '<row r="1"><c r="A1"><v>1</v></c></row><row r="7"><c r="A7"><v>2</v></c></row>', [['1'], ['2']]],
    ['a cell without r follows the previous one, the first is A', '<row><c><v>a</v></c><c><v>b</v></c></row><row><c r="C2"><v>c</v></c><c><v>d</v></c></row>', [['a', 'b'], [, , 'c', 'd']]], // eslint-disable-line no-sparse-arrays
    ['a later cell with the same column replaces the earlier', '<row><c r="A1"><v>a</v></c><c r="A1"><v>b</v></c></row><row/>', [['b'], []]],
    ['booleans, errors and formulas give their value text', '<row><c t="b"><v>0</v></c><c t="e"><v>#N/A</v></c><c><f>1+1</f><v>2</v></c><c t="str"><f>A1</f><v>x</v></c></row><row/>',
      [['0', '#N/A', '2', 'x'], []]],
    ['a cell without a value is empty text', '<row><c r="A1" s="3"/><c r="B1" t="s"/></row><row/>', [['', ''], []]],
    ['a shared string index past the table gives empty text', '<row><c t="s"><v>9</v></c></row><row/>', [[''], []]],
    ['a cell past the last column is dropped', '<row><c r="AAAAAAAAAA1"><v>x</v></c><c r="B1"><v>y</v></c></row><row/>', [[, 'y'], []]], // eslint-disable-line no-sparse-arrays
    ['rows outside sheetData are not read', '<sheetData><row><c><v>1</v></c></row><row/></sheetData><x><row><c><v>2</v></c></row></x>', [['1'], []]],
  ];
  for (const [name, body, want] of cases) {
    it(name, async () => {
      const sheetBody = body.startsWith('<sheetData>') ? body : `<sheetData>${body}</sheetData>`;
      const { rows } = await readSheet(await oneSheet(sheetBody), parseXml);
      assert.deepEqual(rows, want);
    });
  }

  it('joins the runs of a shared string and keeps their spaces', async () => {
    const strings = `<sst xmlns="${MAIN}"><si><r><t xml:space="preserve">گوشی </t></r><r><rPr><b/></rPr><t>A54</t></r></si><si><t xml:space="preserve"> a  b </t></si></sst>`;
    const { rows } = await readSheet(await oneSheet('<sheetData><row><c t="s"><v>0</v></c><c t="s"><v>1</v></c></row><row/></sheetData>',
      { 'xl/sharedStrings.xml': strings }), parseXml);
    assert.deepEqual(rows[0], ['گوشی A54', ' a  b ']);
  });

  it('reads shared strings as none when their part does not parse', async () => {
    const { rows } = await readSheet(await oneSheet('<sheetData><row><c t="s"><v>0</v></c><c><v>5</v></c></row><row/></sheetData>',
      { 'xl/sharedStrings.xml': `<sst xmlns="${MAIN}"><si><t>a &amp b</t></si></sst>` }), parseXml);
    assert.deepEqual(rows[0], ['', '5']);
  });

  it('places hyperlinks by their cells, the rows numbered as the file numbers them', async () => {
    const rels = '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
      + `<Relationship Id="rId1" Type="${REL}/hyperlink" Target="https://shop.test/a?x=1&amp;y=2" TargetMode="External"/>`
      + `<Relationship Id="rId2" Type="${REL}/hyperlink" Target="https://shop.test/b" TargetMode="External"/></Relationships>`;
    const body = '<sheetData><row r="1"><c r="A1"><v>1</v></c></row><row r="3"><c r="B3"><v>2</v></c></row><row r="4"><c r="B4"><v>3</v></c></row></sheetData>'
      + '<hyperlinks><hyperlink ref="B3" r:id="rId1"/><hyperlink ref="B4" r:id="rId9"/><hyperlink ref="C1" location="Sheet2!A1"/><hyperlink ref="B9" r:id="rId2"/></hyperlinks>';
    const { links } = await readSheet(await oneSheet(body, { 'xl/worksheets/_rels/sheet1.xml.rels': rels }), parseXml);
    assert.deepEqual(links, [, [, 'https://shop.test/a?x=1&y=2']]); // eslint-disable-line no-sparse-arrays
  });

  it('reads hyperlinks as none when the sheet has no relationships part', async () => {
    const body = '<sheetData><row><c><v>1</v></c></row><row/></sheetData><hyperlinks><hyperlink ref="A1" r:id="rId1"/></hyperlinks>';
    assert.deepEqual((await readSheet(await oneSheet(body), parseXml)).links, []);
  });
});
