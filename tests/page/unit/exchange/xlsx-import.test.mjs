// The whole import in Node, from a workbook's bytes to the merged list and both reports, on
// workbooks that this project did not write and on its own export.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readSheet } from '../../../../page/exchange/xlsx-read.js';
import { mapColumns } from '../../../../page/exchange/xlsx-columns.js';
import { mergeRows } from '../../../../page/exchange/xlsx-merge.js';
import { snapshot, markChanges } from '../../../../page/exchange/xlsx-changes.js';
import { clearPriceMarks } from '../../../../page/shared/price-marks.js';
import { xlsxParts } from '../../../../page/exchange/xlsx-export.js';
import { zipBytes } from '../../../../page/exchange/zip.js';
import { parseXml } from '../../fixtures/xml.mjs';
import {
  exceljsWorkbook, EXCELJS_EXPECTED,
  HANDMADE, HANDMADE_PRODUCTS, zipParts, EXPORTED_PRODUCTS, exportedWorkbook, afterRoundTrip,
} from '../../fixtures/workbooks.mjs';

const NOW = '2024-05-01T10:20:30.400Z';
const NO_CHANGES = { added: 0, priceChanged: 0, statusChanged: 0 };

/** Imports the workbook into the list as the page does, without the store and the alerts. */
async function importInto(products, bytes) {
  const was = snapshot(products);
  const sheet = await readSheet(bytes, parseXml);
  const { products: after, ...summary } = mergeRows(clearPriceMarks(products), sheet, mapColumns(sheet.rows));
  return { products: after, summary, changes: markChanges(was, after, NOW) };
}

const stamped = (products) => products.map((p) => ({ ...p, updatedAt: NOW }));

/** Imports into an empty list, then the same file again. */
async function importTwice(bytes, expected) {
  const first = await importInto([], bytes);
  assert.deepEqual(first.products, stamped(expected.products));
  assert.deepEqual(first.summary, expected.summary);
  assert.deepEqual(first.changes, { ...NO_CHANGES, added: expected.products.length });
  const second = await importInto(first.products, bytes);
  assert.deepEqual(second.summary, { added: 0, updated: expected.summary.added + expected.summary.updated, skipped: expected.summary.skipped });
  assert.deepEqual(second.changes, NO_CHANGES);
  assert.deepEqual(second.products, clearPriceMarks(first.products));
}

// LibreOffice's workbooks are imported in the browser tests (tests/page/e2e/xlsx-import.test.mjs).
describe('workbooks of other writers, imported and imported again', () => {
  it('exceljs: a merged title, headers in row 5 with joiners, a rich-text name, a boolean status', async () =>
    importTwice(await exceljsWorkbook(), EXCELJS_EXPECTED));

  for (const [name, parts] of Object.entries(HANDMADE)) {
    it(`by hand: ${name}`, async () =>
      importTwice(await zipParts(parts()), { products: HANDMADE_PRODUCTS, summary: { added: 2, updated: 0, skipped: 0 } }));
  }
});

describe('the exported workbook imported back', () => {
  it('changes no imported field and adds nothing', async () => {
    const { products, summary, changes } = await importInto(EXPORTED_PRODUCTS, exportedWorkbook());
    assert.deepEqual(summary, { added: 0, updated: EXPORTED_PRODUCTS.length, skipped: 0 });
    assert.deepEqual(changes, NO_CHANGES);
    assert.deepEqual(products, afterRoundTrip(EXPORTED_PRODUCTS));
  });

  it('gives an empty list every product with its fields and link, and no category for the no-category heading', async () => {
    const { products, summary } = await importInto([], exportedWorkbook());
    assert.deepEqual(summary, { added: EXPORTED_PRODUCTS.length, updated: 0, skipped: 0 });
    // An empty category or link is left unwritten on a new product.
    const fields = ({ sku, name, category, price, status, url }) => ({ sku, name, category: category || undefined, price, status, url: url || undefined });
    const byName = (a, b) => a.name.localeCompare(b.name);
    assert.deepEqual(products.map(fields).sort(byName), afterRoundTrip(EXPORTED_PRODUCTS).map(fields).sort(byName));
  });

  it('takes a changed price, status and link from the file', async () => {
    const changed = EXPORTED_PRODUCTS.map((p) => (p.id === 3 ? { ...p, price: 150, status: 'ناموجود', url: 'https://shop.test/new' } : p));
    const { products, changes } = await importInto(EXPORTED_PRODUCTS, zipBytes(xlsxParts(changed)));
    assert.deepEqual(changes, { added: 0, priceChanged: 1, statusChanged: 1 });
    const p = products.find((q) => q.id === 3);
    assert.deepEqual([p.price, p.previousPrice, p.priceChangedInBatch, p.status, p.stock, p.url], [150, 100, true, 'ناموجود', 0, 'https://shop.test/new']);
  });
});
