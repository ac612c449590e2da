// Reads a comma-separated text file, as the import template downloads and as spreadsheet programs
// save it as "CSV UTF-8", into the same grid of cell texts that a workbook gives. Fields follow
// the common CSV rules: separated by commas, rows ended by CRLF or LF, a field in double quotes
// may hold commas, line breaks and doubled quotes. No DOM access.
import { fmt } from '../shared/format.js';

export const NOT_UTF8 = 'فایل CSV با کدگذاری UTF-8 ذخیره نشده است؛ آن را در برنامهٔ صفحه‌گسترده با گزینهٔ «CSV UTF-8» دوباره ذخیره کنید.';
export const CSV_NO_DATA = 'فایل CSV جز سطر عنوان‌ها سطری برای ورود ندارد.';

/** @param {number} row the row's number as people count, from 1 */
const unclosedQuote = (row) => `در فایل CSV، نقل‌قولی که در سطر ${fmt(row)} باز شده بسته نشده است.`;
/** @param {number} row */
const strayQuote = (row) => `در فایل CSV، سطر ${fmt(row)} نقل‌قولی نابه‌جا دارد؛ متنی که ویرگول یا نقل‌قول دارد باید میان دو نقل‌قول باشد.`;

/**
 * Whether the chosen file is read as CSV: by its name, as the file input offers it.
 * @param {string} name
 */
export function isCsvName(name) {
  return /\.csv$/i.test(name);
}

/**
 * The file's rows as a sheet without hyperlinks. A leading byte order mark is dropped. A line
 * that ends the file leaves no empty row behind it.
 * @param {ArrayBuffer|Uint8Array} bytes
 * @returns {import('./xlsx-read.js').Sheet}
 * @throws {Error} {@link NOT_UTF8} when the bytes are no UTF-8 text; a message naming the row
 *   of a quote left open or standing where it may not; {@link CSV_NO_DATA} under 2 rows
 */
export function readCsv(bytes) {
  let text;
  try {
    text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    throw new Error(NOT_UTF8);
  }
  const rows = parseCsv(text);
  if (rows.length < 2) throw new Error(CSV_NO_DATA);
  return { rows, links: [] };
}

/**
 * The rows of CSV text, each an array of its fields' texts.
 * @param {string} text without a byte order mark
 * @returns {string[][]}
 * @throws {Error} when a quote is left open, or stands inside an unquoted field or after a
 *   closing quote
 */
export function parseCsv(text) {
  const rows = [];
  let row = [];
  let field = '';
  let line = 1; // counts the file's lines, for the messages
  let i = 0;
  const endField = () => {
    row.push(field);
    field = '';
  };
  const endRow = () => {
    endField();
    rows.push(row);
    row = [];
  };
  while (i < text.length) {
    const c = text[i];
    if (c === '"') {
      if (field !== '') throw new Error(strayQuote(line));
      const start = line;
      i++;
      for (;;) {
        if (i >= text.length) throw new Error(unclosedQuote(start));
        if (text[i] === '"' && text[i + 1] === '"') {
          field += '"';
          i += 2;
        } else if (text[i] === '"') {
          i++;
          break;
        } else {
          if (text[i] === '\n') line++;
          field += text[i++];
        }
      }
      if (i < text.length && !',\r\n'.includes(text[i])) throw new Error(strayQuote(line));
    } else if (c === ',') {
      endField();
      i++;
    } else if (c === '\n' || c === '\r') {
      endRow();
      i += c === '\r' && text[i + 1] === '\n' ? 2 : 1;
      line++;
    } else {
      field += c;
      i++;
    }
  }
  if (field !== '' || row.length) endRow();
  return rows;
}
