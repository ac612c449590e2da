// The parts of the exported price-list workbook (SpreadsheetML), written as text: one right-to-left
// sheet with a frozen header row, a merged heading row per category, one row per product and a
// hyperlink on the link cell of every product that has an address. All text is inline (no shared
// strings part) and numbers use the General format. No DOM access.
import { NO_CATEGORY_HEADING } from '../shared/categories.js';
import { collationPlace } from '../shared/collation.js';

const MAIN_NS = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
const REL_NS = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
const PKG_REL_NS = 'http://schemas.openxmlformats.org/package/2006/relationships';
const TYPES_NS = 'http://schemas.openxmlformats.org/package/2006/content-types';
const XML_DECL = '<?xml version="1.0" encoding="UTF-8"?>\n';

// Style indexes into cellXfs of the styles part.
const STYLE_PLAIN = 0;
const STYLE_HEADER = 1;
const STYLE_HEADING = 2;
const STYLE_PRICE = 3;

/**
 * The sheet's columns A to H in order: what each holds (`key`), its header text, its width in
 * Excel's character units, and whether its product cells are numbers. The header row of an
 * exported workbook is exactly these texts, so an import can recognise the layout by
 * {@link EXPORT_HEADERS} and find each field's column here. Column F holds the category heading's
 * text ({@link NO_CATEGORY_HEADING} for products without a category); column B holds a caption, and
 * the product's address rides on it as the cell's hyperlink; prices are stored rials.
 */
export const EXPORT_COLUMNS = Object.freeze([
  { key: 'number', header: 'ردیف', width: 9, num: true },
  { key: 'url', header: 'لینک محصول', width: 22 },
  { key: 'sku', header: 'کد یا مدل', width: 20 },
  { key: 'name', header: 'نام کالا', width: 48 },
  { key: 'description', header: 'توضیحات', width: 42 },
  { key: 'category', header: 'دستهبندی', width: 28 },
  { key: 'price', header: 'قیمت', width: 22, num: true, style: STYLE_PRICE },
  { key: 'status', header: 'وضعیت', width: 18 },
].map(Object.freeze));

/** The exported header row, A1 to H1. */
export const EXPORT_HEADERS = Object.freeze(EXPORT_COLUMNS.map((c) => c.header));

// The category heading, and column F, of products without a category: the list's own heading.
export { NO_CATEGORY_HEADING };

const LINK_CAPTION = 'مشاهده محصول';
const SHEET_NAME = 'لیست قیمت';
const LETTERS = 'ABCDEFGH';

// Characters that XML 1.0 forbids outright (C0 controls but tab, LF and CR; U+FFFE, U+FFFF):
// one of them makes the whole part unreadable, so they are dropped rather than written.
const NOT_XML = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]/g;
const NEEDS_ESCAPE = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF&<>"']/;
const XML_ENTITIES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&apos;' };

/**
 * Text made safe for XML content and attribute values: & < > " ' become entities, characters that
 * XML 1.0 cannot carry are dropped, a missing value gives empty text. Not for HTML markup.
 * @param {unknown} s
 * @returns {string}
 */
export function xmlEsc(s) {
  const t = String(s ?? '');
  // Most cells need nothing done; testing first spares building two new strings per cell.
  if (!NEEDS_ESCAPE.test(t)) return t;
  return t.replace(NOT_XML, '').replace(/[&<>"']/g, (ch) => XML_ENTITIES[ch]);
}

/** The number a number cell holds: missing, empty or not a finite number gives 0. */
const cellNumber = (v) => {
  const n = Number(v ?? 0);
  return Number.isFinite(n) ? n : 0;
};

/**
 * A cell's XML around its reference and its value, for a cell of the given kind and style.
 * @param {boolean} num
 * @param {number} style
 * @returns {{afterRef: string, close: string, value: (v: unknown) => string|number}}
 */
function cellFrame(num, style) {
  return num
    ? { afterRef: `" s="${style}"><v>`, close: '</v></c>', value: cellNumber }
    : { afterRef: `" s="${style}" t="inlineStr"><is><t>`, close: '</t></is></c>', value: xmlEsc };
}

/**
 * The XML of one cell.
 * @param {unknown} v the value; a number cell reads it as a number (missing, empty or not a
 *   finite number gives 0), a text cell writes it as inline text
 * @param {string} ref the cell reference, such as "A1"
 * @param {boolean} [num] a number cell rather than a text cell
 * @param {number} [style] index into the styles part's cellXfs
 * @returns {string}
 */
export function cell(v, ref, num = false, style = STYLE_PLAIN) {
  const { afterRef, close, value } = cellFrame(num, style);
  return `<c r="${ref}${afterRef}${value(v)}${close}`;
}

// Each product column's cell frame, worked out once: a sheet of thousands of products is written
// cell by cell.
const PRODUCT_CELLS = EXPORT_COLUMNS.map((c, col) => ({
  key: c.key, open: `<c r="${LETTERS[col]}`, ...cellFrame(c.num === true, c.style ?? STYLE_PLAIN),
}));

const text = (v) => String(v ?? '');

/**
 * The products in export order: by category, then by name, in Persian collation; ties keep their
 * order in the given list. The list itself is not changed.
 * @param {object[]} list Product records
 * @returns {object[]}
 */
export function exportOrder(list) {
  const place = collationPlace(list, list);
  return [...list].sort((a, b) => place(a.category) - place(b.category) || place(a.name) - place(b.name));
}

/**
 * The sheet's rows, merged heading ranges and hyperlinks for products already in export order.
 * @param {object[]} sorted
 * @returns {{rows: string[], merges: string[], links: {ref: string, id: string, target: string}[]}}
 */
function sheetContent(sorted) {
  const headerCells = EXPORT_HEADERS.map((h, i) => cell(h, `${LETTERS[i]}1`, false, STYLE_HEADER));
  const rows = [`<row r="1" ht="28" customHeight="1">${headerCells.join('')}</row>`];
  const merges = [];
  const links = [];
  let heading = null;
  sorted.forEach((p, i) => {
    const thisHeading = text(p.category) || NO_CATEGORY_HEADING;
    if (thisHeading !== heading) {
      heading = thisHeading;
      const r = rows.length + 1;
      rows.push(`<row r="${r}" ht="24" customHeight="1">${cell(heading, `A${r}`, false, STYLE_HEADING)}</row>`);
      merges.push(`A${r}:H${r}`);
    }
    const r = rows.length + 1;
    const url = text(p.url);
    const values = {
      number: i + 1,
      url: url ? LINK_CAPTION : '',
      sku: p.sku,
      name: p.name,
      description: p.description,
      category: heading,
      price: p.price,
      status: p.status,
    };
    let row = `<row r="${r}">`;
    for (const c of PRODUCT_CELLS) row += c.open + r + c.afterRef + c.value(values[c.key]) + c.close;
    rows.push(`${row}</row>`);
    if (url) links.push({ ref: `B${r}`, id: `rId${links.length + 1}`, target: url });
  });
  return { rows, merges, links };
}

function worksheetXml({ rows, merges, links }) {
  const cols = EXPORT_COLUMNS.map((c, i) => `<col min="${i + 1}" max="${i + 1}" width="${c.width}" customWidth="1"/>`);
  return XML_DECL
    + `<worksheet xmlns="${MAIN_NS}" xmlns:r="${REL_NS}">`
    + '<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr>'
    + '<sheetViews><sheetView rightToLeft="1" workbookViewId="0" zoomScale="90">'
    + '<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/>'
    + '</sheetView></sheetViews>'
    + `<cols>${cols.join('')}</cols>`
    + `<sheetData>${rows.join('')}</sheetData>`
    + (merges.length
      ? `<mergeCells count="${merges.length}">${merges.map((m) => `<mergeCell ref="${m}"/>`).join('')}</mergeCells>`
      : '')
    + (links.length
      ? `<hyperlinks>${links.map((l) => `<hyperlink ref="${l.ref}" r:id="${l.id}"/>`).join('')}</hyperlinks>`
      : '')
    + '<pageMargins left="0.2" right="0.2" top="0.35" bottom="0.35" header="0.1" footer="0.1"/>'
    + '<pageSetup paperSize="9" orientation="portrait" fitToWidth="1" fitToHeight="0" horizontalDpi="300" verticalDpi="300"/>'
    + '</worksheet>';
}

function relationshipsXml(rels) {
  return XML_DECL
    + `<Relationships xmlns="${PKG_REL_NS}">`
    + rels.map((r) => `<Relationship Id="${r.id}" Type="${REL_NS}/${r.type}" Target="${xmlEsc(r.target)}"`
      + (r.external ? ' TargetMode="External"/>' : '/>')).join('')
    + '</Relationships>';
}

const CONTENT_TYPES = XML_DECL
  + `<Types xmlns="${TYPES_NS}">`
  + '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
  + '<Default Extension="xml" ContentType="application/xml"/>'
  + '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
  + '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
  + '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
  + '</Types>';

const WORKBOOK = XML_DECL
  + `<workbook xmlns="${MAIN_NS}" xmlns:r="${REL_NS}">`
  + `<sheets><sheet name="${SHEET_NAME}" sheetId="1" r:id="rId1"/></sheets>`
  + '</workbook>';

const font = (bold, size, argb) =>
  `<font>${bold ? '<b/>' : ''}<sz val="${size}"/>${argb ? `<color rgb="${argb}"/>` : ''}<name val="Tahoma"/></font>`;
const solidFill = (argb) => `<fill><patternFill patternType="solid"><fgColor rgb="${argb}"/></patternFill></fill>`;
const CENTRED = '<alignment horizontal="center" vertical="center"/>';

// Excel reads fills 0 and 1 as "none" and "gray125" whatever the file says, so the two solid
// fills come after them (2: header, 3: category heading).
const STYLES = XML_DECL
  + `<styleSheet xmlns="${MAIN_NS}">`
  + '<fonts count="4">'
  + font(false, 11) + font(true, 11, 'FFFFFFFF') + font(true, 12, 'FF0C4A6E') + font(true, 16, 'FF17242B')
  + '</fonts>'
  + '<fills count="4">'
  + '<fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill>'
  + solidFill('FF0C4A6E') + solidFill('FFDCEEF3')
  + '</fills>'
  + '<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>'
  + '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
  + '<cellXfs count="4">'
  + '<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'
  + `<xf numFmtId="0" fontId="1" fillId="2" borderId="0" xfId="0" applyFont="1" applyFill="1" applyAlignment="1">${CENTRED}</xf>`
  + '<xf numFmtId="0" fontId="2" fillId="3" borderId="0" xfId="0" applyFont="1" applyFill="1" applyAlignment="1">'
  + '<alignment horizontal="right" vertical="center"/></xf>'
  + `<xf numFmtId="0" fontId="3" fillId="0" borderId="0" xfId="0" applyFont="1" applyAlignment="1">${CENTRED}</xf>`
  + '</cellXfs>'
  + '</styleSheet>';

/**
 * Every part of the workbook for the given products, in archive order, ready for the zip writer.
 * @param {object[]} list Product records as the list shows them (not changed); missing fields
 *   count as empty text, a missing price as 0, and prices are written in stored rials
 * @returns {Map<string, string>} part name to XML text
 */
export function xlsxParts(list) {
  const content = sheetContent(exportOrder(list));
  const parts = new Map([
    ['[Content_Types].xml', CONTENT_TYPES],
    ['_rels/.rels', relationshipsXml([{ id: 'rId1', type: 'officeDocument', target: 'xl/workbook.xml' }])],
    ['xl/workbook.xml', WORKBOOK],
    ['xl/_rels/workbook.xml.rels', relationshipsXml([
      { id: 'rId1', type: 'worksheet', target: 'worksheets/sheet1.xml' },
      { id: 'rId2', type: 'styles', target: 'styles.xml' },
    ])],
    ['xl/styles.xml', STYLES],
    ['xl/worksheets/sheet1.xml', worksheetXml(content)],
  ]);
  if (content.links.length) {
    parts.set('xl/worksheets/_rels/sheet1.xml.rels', relationshipsXml(
      content.links.map((l) => ({ id: l.id, type: 'hyperlink', target: l.target, external: true }))));
  }
  return parts;
}
