// The columns of an imported file that fed no product field, named by their header texts, so
// that the import summary says what the file held and the page left aside. No DOM access.
import { fmt } from '../shared/format.js';

/**
 * The header texts of the columns that no field of the map reads, left to right. The older
 * layout has no header row to name them by, and a column without a header text has no name.
 * @param {string[][]} rows the file's grid
 * @param {import('./xlsx-columns.js').ColumnMap} map
 * @returns {string[]}
 */
export function unusedColumns(rows, map) {
  if (map.layout === 'legacy') return [];
  const { layout, start, ...fields } = map;
  const used = new Set(Object.values(fields));
  const out = [];
  (rows[start - 1] ?? []).forEach((header, col) => {
    const text = String(header ?? '').trim();
    if (text && !used.has(col)) out.push(text);
  });
  return out;
}

/**
 * The summary's line naming the unused columns, with the line break before it; empty text when
 * the import used every column.
 * @param {string[]} headers
 * @returns {string}
 */
export function unusedText(headers) {
  if (!headers.length) return '';
  return `\nستون‌هایی که خوانده نشد (${fmt(headers.length)}): ${headers.map((h) => `«${h}»`).join('، ')}`;
}
