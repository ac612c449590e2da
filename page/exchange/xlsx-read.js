// Reads the first worksheet of an .xlsx workbook into a grid of cell texts, with the hyperlinks
// that ride on its cells. Elements are found by their local names, whatever prefix a writer
// gives them. The small parts (workbook, relationships) go through the XML parser passed in
// (the browser's DOMParser in the page, a DOM library in Node); the sheet and its shared
// strings, which grow with the list, are read in one pass without a document (xml-scan.js).
// No DOM access of its own.
import JSZip from 'jszip';
import { scanXml, XmlError } from './xml-scan.js';
import { entryText } from './zip-inflate.js';

const REL_NS = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
const DEFAULT_SHEET_TARGET = 'worksheets/sheet1.xml';
const SHARED_STRINGS = 'xl/sharedStrings.xml';

export const NO_SHEET = 'شیت اکسل پیدا نشد.';
export const NO_DATA = 'فایل اکسل داده قابل ورود ندارد.';

// Spreadsheet programs end at column XFD. A damaged reference such as "AAAAAAAA1" would
// otherwise make a row billions of cells long and freeze the page while it is joined.
const MAX_COLUMNS = 16384;
const A = 65;
const Z = 90;

/**
 * @callback ParseXml
 * @param {string} text
 * @returns {Document|null} the parsed document, or null when the text is not well-formed XML
 */

/**
 * The first worksheet of the workbook: `rows[k]` is the (k+1)-th row element of its sheet data
 * (the rows' own numbers are not used, so rows left out of the file leave no gap), a sparse
 * array of cell texts indexed by column (A is 0); `links[k]`, where row k has hyperlinks, a
 * sparse array of their targets by column.
 * @typedef {{ rows: string[][], links: string[][] }} Sheet
 */

/**
 * Opens the workbook's bytes and reads its first sheet (the first of the workbook's sheet list,
 * whichever tab was active).
 * @param {ArrayBuffer|Uint8Array} bytes the .xlsx file
 * @param {ParseXml} parseXml
 * @returns {Promise<Sheet>}
 * @throws the zip library's error when the bytes are no zip archive; an Error naming the part
 *   that the archive lacks; {@link NO_SHEET} when the workbook lists no sheet (or does not
 *   parse); {@link NO_DATA} when the sheet has fewer than 2 rows (or does not parse)
 */
export async function readSheet(bytes, parseXml) {
  const zip = await JSZip.loadAsync(bytes);
  const workbook = parseXml(await partText(zip, 'xl/workbook.xml'));
  const workbookRels = parseXml(await partText(zip, 'xl/_rels/workbook.xml.rels'));
  const sheet = workbook && workbook.getElementsByTagNameNS('*', 'sheet')[0];
  if (!sheet) throw new Error(NO_SHEET);
  const sheetPath = `xl/${sheetTarget(sheet, workbookRels)}`;
  const sheetXml = await partText(zip, sheetPath);
  const strings = zip.file(SHARED_STRINGS) ? sharedStrings(await partText(zip, SHARED_STRINGS)) : [];
  let content;
  try {
    content = sheetContent(sheetXml, strings);
  } catch (error) {
    if (error instanceof XmlError) throw new Error(NO_DATA);
    throw error;
  }
  if (content.rows.length < 2) throw new Error(NO_DATA);
  return { rows: content.rows, links: await hyperlinks(zip, sheetPath, content, parseXml) };
}

/**
 * @param {JSZip} zip
 * @param {string} path
 * @returns {Promise<string>} the entry's content as UTF-8 text
 */
async function partText(zip, path) {
  const entry = zip.file(path);
  if (!entry) throw new Error(`بخش «${path}» در فایل اکسل نیست.`);
  return entryText(entry);
}

/**
 * The sheet part's path below "xl/": the target of the workbook relationship that the sheet
 * names (the last such relationship wins), an absolute "/xl/…" target read like a relative one.
 */
function sheetTarget(sheet, rels) {
  const id = sheet.getAttribute('r:id') || sheet.getAttributeNS(REL_NS, 'id') || '';
  const target = relationshipTargets(rels).get(id) ?? DEFAULT_SHEET_TARGET;
  return target.replace(/^\//, '').replace(/^xl\//, '');
}

/**
 * Each `si` text in order: the texts of all its `t` elements, rich-text runs joined. A part that
 * does not parse gives no strings.
 * @param {string} xml
 * @returns {string[]}
 */
function sharedStrings(xml) {
  const out = [];
  let current = '';
  let inT = false;
  try {
    scanXml(xml, {
      start(name) {
        if (name === 'si') current = '';
        else if (name === 't') inT = true;
      },
      end(name) {
        if (name === 't') inT = false;
        else if (name === 'si') out.push(current);
      },
      text(chars) {
        if (inT) current += chars;
      },
    });
  } catch (error) {
    if (error instanceof XmlError) return [];
    throw error;
  }
  return out;
}

/**
 * The sheet's rows; the row number of each grid row, for placing hyperlinks (a row's `r` when
 * it has one, else one more than the previous row's); and its hyperlinks by reference and
 * relationship id. Rows are the `row` children of the first `sheetData`, cells the `c` children
 * of a row.
 * @param {string} xml
 * @param {string[]} strings
 * @throws {import('./xml-scan.js').XmlError} when the part does not parse
 */
function sheetContent(xml, strings) {
  const rows = [];
  const rowNumbers = [];
  const found = [];
  const relPrefixes = ['r'];
  let dataDepth = NaN; // the depth of the first sheetData while inside it, then Infinity
  let cells = null; // the row being read
  let col = -1;
  let number = 0;
  let cell = null; // the cell being read
  scanXml(xml, {
    start(name, attrs, depth) {
      if (cell) {
        cell.enter(name, depth);
      } else if (cells && depth === dataDepth + 2 && name === 'c') {
        // A cell may leave out its reference; it then follows the previous cell of its row.
        col = attrs.r == null ? col + 1 : columnIndex(attrs.r);
        cell = new CellReader(attrs.t, depth);
      } else if (depth === dataDepth + 1 && name === 'row') {
        cells = [];
        col = -1;
        const r = Number(attrs.r);
        number = Number.isInteger(r) && r > 0 ? r : number + 1;
      } else if (name === 'sheetData' && Number.isNaN(dataDepth)) {
        dataDepth = depth;
      } else if (name === 'hyperlink') {
        const id = relPrefixes.map((p) => attrs[`${p}:id`]).find(Boolean);
        if (id) found.push({ ref: attrs.ref ?? '', id });
      } else if (depth === 0) {
        // Prefixes bound to the relationships namespace, for the hyperlinks' ids.
        for (const [attr, value] of Object.entries(attrs)) {
          if (attr.startsWith('xmlns:') && value === REL_NS) relPrefixes.push(attr.slice(6));
        }
      }
    },
    end(name, depth) {
      if (cell && depth === cell.depth) {
        if (col < MAX_COLUMNS) cells[col] = cell.text(strings);
        cell = null;
      } else if (cell) {
        cell.leave(name, depth);
      } else if (cells && depth === dataDepth + 1) {
        rows.push(cells);
        rowNumbers.push(number);
        cells = null;
      } else if (depth === dataDepth) {
        dataDepth = Infinity;
      }
    },
    text(chars) {
      cell?.take(chars);
    },
  });
  return { rows, rowNumbers, found };
}

/**
 * One cell's text as its elements go by: inline strings joined from the `t` elements of its
 * `is` children; otherwise its first `v` child's text, looked up by index for a shared string;
 * every other kind (numbers, booleans, formula results, errors, date serials) that text unchanged.
 */
class CellReader {
  constructor(type, depth) {
    this.type = type;
    this.depth = depth;
    this.value = '';
    this.inline = '';
    this.in = null; // 'v' inside the first v, 'is' inside an is, 't' inside a t of an is
    this.hadValue = false;
  }

  enter(name, depth) {
    if (depth === this.depth + 1) {
      if (name === 'v' && !this.hadValue) this.in = 'v';
      else if (name === 'is') this.in = 'is';
    } else if (name === 't' && this.in === 'is') {
      this.in = 't';
    }
  }

  leave(name, depth) {
    if (this.in === 'v' && name === 'v' && depth === this.depth + 1) {
      this.in = null;
      this.hadValue = true;
    } else if (this.in === 't' && name === 't') {
      this.in = 'is';
    } else if (this.in === 'is' && depth === this.depth + 1) {
      this.in = null;
    }
  }

  take(chars) {
    if (this.in === 'v') this.value += chars;
    else if (this.in === 't') this.inline += chars;
  }

  text(strings) {
    if (this.type === 'inlineStr') return this.inline;
    if (this.type !== 's') return this.value;
    return this.value === '' ? '' : strings[Number(this.value)] ?? '';
  }
}

/**
 * The zero-based column of a cell reference: its first run of capital letters read as a
 * bijective base-26 number ("A" is 0, "AA" is 26), column A when it has none; past the last
 * column gives {@link MAX_COLUMNS}.
 * @param {string} ref
 * @returns {number}
 */
export function columnIndex(ref) {
  let i = 0;
  while (i < ref.length && !isCapital(ref.charCodeAt(i))) i++;
  let n = 0;
  for (; i < ref.length && isCapital(ref.charCodeAt(i)); i++) {
    n = n * 26 + ref.charCodeAt(i) - A + 1;
    if (n > MAX_COLUMNS) return MAX_COLUMNS;
  }
  return n === 0 ? 0 : n - 1;
}

const isCapital = (code) => code >= A && code <= Z;

/**
 * Hyperlink targets by grid row and column. Only links whose relationship the sheet's own
 * relationships part holds are kept; in-document links (to another cell) have none.
 */
async function hyperlinks(zip, sheetPath, { rowNumbers, found }, parseXml) {
  const links = [];
  const slash = sheetPath.lastIndexOf('/');
  const relsPath = `${sheetPath.slice(0, slash)}/_rels/${sheetPath.slice(slash + 1)}.rels`;
  if (!found.length || !zip.file(relsPath)) return links;
  const targets = relationshipTargets(parseXml(await partText(zip, relsPath)));
  const gridRow = new Map();
  rowNumbers.forEach((n, k) => { if (!gridRow.has(n)) gridRow.set(n, k); });
  for (const { ref, id } of found) {
    const k = gridRow.get(Number(/\d+/.exec(ref)?.[0]));
    if (k === undefined || !targets.has(id)) continue;
    (links[k] ??= [])[columnIndex(ref)] = targets.get(id);
  }
  return links;
}

/**
 * Relationship id to target, the last of equal ids winning.
 * @param {Document|null} rels a relationships part; null (did not parse) gives none
 * @returns {Map<string, string>}
 */
function relationshipTargets(rels) {
  const targets = new Map();
  for (const rel of rels ? Array.from(rels.getElementsByTagNameNS('*', 'Relationship')) : []) {
    targets.set(rel.getAttribute('Id'), rel.getAttribute('Target') ?? '');
  }
  return targets;
}
