// The sub-toolbar's three packaging downloads: "پشتیبان کامل برنامه" (the page itself with a
// guide), "ساخت بسته خروجی" (catalog, data backup and guide) and "قالب ورود Excel" (the import
// template). None of them changes any data.
import JSZip from 'jszip';
import { appSettings } from '../shared/settings.js';
import { allProducts } from '../shared/products.js';
import { readPictures } from '../shared/store.js';
import { messageOf } from '../shared/errors.js';
import { pageCatalogParts } from '../output/catalog-download.js';
import { makeZip } from './zip.js';
import { offerDownload, downloadBlob } from '../shared/download.js';
import { backupRecord, backupText } from './backup-file.js';
import { currentDataSet } from './backup.js';
import {
  TEMPLATE_CSV, TEMPLATE_NAME, SOURCE_GUIDE, PACKAGE_GUIDE, sourceBundleName, packageName,
} from './bundle-texts.js';

const SOURCE_FAILED = 'خطا در تهیه پشتیبان کامل برنامه: ';
const PACKAGE_FAILED = 'خطا در ساخت بسته خروجی: ';
const SOURCE_RELEASE_MS = 1500;

/**
 * Downloads the page as it stands, with everything drawn into it, and its guide, in a stored
 * archive. A failure is shown and nothing is downloaded.
 */
export function exportSourceBackup() {
  try {
    const page = '<!doctype html>\n' + document.documentElement.outerHTML;
    const archive = makeZip(new Map([['index.html', page], ['راهنما.txt', SOURCE_GUIDE]]));
    offerDownload(archive, sourceBundleName(new Date()), SOURCE_RELEASE_MS);
  } catch (error) {
    alert(SOURCE_FAILED + messageOf(error));
  }
}

/**
 * Downloads the interactive catalog, the backup (without `app` and `createdAt`) and a guide in
 * a DEFLATE archive named after the list number. A failure is shown and nothing is downloaded.
 * @returns {Promise<void>}
 */
export async function exportAllPackage() {
  try {
    await readPictures(allProducts());
    const zip = new JSZip();
    zip.file(`catalog-${appSettings.listNumber}.html`, pageCatalogParts().join(''));
    zip.file('backup.json', backupText(backupRecord(currentDataSet())));
    zip.file('راهنما.txt', PACKAGE_GUIDE);
    const archive = await zip.generateAsync({ type: 'blob', compression: 'DEFLATE' });
    offerDownload(archive, packageName(appSettings.listNumber));
  } catch (error) {
    alert(PACKAGE_FAILED + messageOf(error));
  }
}

/** Downloads the import template: a byte order mark and the header line. */
export function downloadExcelTemplate() {
  downloadBlob(TEMPLATE_CSV, TEMPLATE_NAME, 'text/csv;charset=utf-8');
}
