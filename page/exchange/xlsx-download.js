// The toolbar's workbook export: the products the list shows, as "Sarvel-Price-List.xlsx".
import { shownProducts } from '../shared/shown.js';
import { makeZip } from './zip.js';
import { xlsxParts } from './xlsx-export.js';
import { offerDownload } from '../shared/download.js';

/** Saves the products that the list currently shows as an Excel workbook. */
export function exportXlsx() {
  offerDownload(makeZip(xlsxParts(shownProducts())), 'Sarvel-Price-List.xlsx');
}
