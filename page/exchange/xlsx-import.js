// The sub-toolbar's "ورود از Excel": reads the chosen workbook or CSV file, merges its rows into
// the product list, stores the records it made or changed, and reports the import summary (with
// the columns it left aside) and then the change report.
import { allProducts, putProducts } from '../shared/products.js';
import { changedRecords } from './changed-records.js';
import { clearPriceMarks } from '../shared/price-marks.js';
import { messageOf } from '../shared/errors.js';
import { readSheet } from './xlsx-read.js';
import { isCsvName, readCsv } from './csv-read.js';
import { parseXml } from './xml-parse.js';
import { mapColumns } from './xlsx-columns.js';
import { mergeRows, summaryText } from './xlsx-merge.js';
import { snapshot, markChanges, reportText } from './xlsx-changes.js';
import { unusedColumns, unusedText } from './unused-columns.js';

const FAILED = 'خطا در ورود فایل Excel: ';
const NOT_SAVED = 'مرورگر ذخیره اطلاعات را نپذیرفت و فهرست کالاها تغییری نکرد. ';


/**
 * The change handler of the file input `excelInput`. The input is emptied at once, so that the
 * same file can be chosen again whatever happens. A workbook that cannot be read is reported
 * with the failure's message and changes no product, but, like every import, clears the price
 * marks of the previous one and shows a change report (of zero changes). The records that the
 * import made or changed are stored in one write, all or none; a product it left alone keeps its
 * stored record, picture and all, unwritten. Only once the store has taken them does the page
 * show the new list, so that a refused write leaves the page showing what the store still holds,
 * and neither report is shown. A workbook read sets the last-change stamp.
 * @param {Event} event
 * @returns {Promise<void>}
 */
export async function importExcel(event) {
  const input = /** @type {HTMLInputElement} */ (event.target);
  const file = input.files?.[0];
  if (!file) return;
  input.value = '';
  const before = snapshot(allProducts());
  let summary = null;
  let unused = [];
  let after;
  try {
    const bytes = await file.arrayBuffer();
    const sheet = isCsvName(file.name) ? readCsv(bytes) : await readSheet(bytes, parseXml);
    const map = mapColumns(sheet.rows);
    summary = mergeRows(clearPriceMarks(allProducts()), sheet, map);
    unused = unusedColumns(sheet.rows, map);
    after = summary.products;
  } catch (error) {
    alert(FAILED + messageOf(error));
    after = clearPriceMarks(allProducts());
  }
  const changes = markChanges(before, after, new Date().toISOString());
  try {
    await putProducts(changedRecords(allProducts(), after), { source: 'import', stamp: summary !== null });
  } catch (error) {
    alert(FAILED + NOT_SAVED + messageOf(error));
    return;
  }
  if (summary) alert(summaryText(summary) + unusedText(unused));
  alert(reportText(changes));
}
