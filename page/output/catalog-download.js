// The catalog as the page stands: the list's shown products, the toolbar's "only available"
// choice, the shop settings and the ad text; and the toolbar's "کاتالوگ HTML" that saves it.
import { $ } from '../shared/dom.js';
import { shownProducts } from '../shared/shown.js';
import { readPictures } from '../shared/store.js';
import { messageOf } from '../shared/errors.js';
import { downloadBlob } from '../shared/download.js';
import { appSettings } from '../shared/settings.js';
import { adText } from '../shared/ad-text.js';
import { catalogParts, outProducts } from './catalog.js';

/**
 * The catalog document of this moment, in consecutive pieces of text.
 * @param {{ interactive?: boolean }} [options] the bar and the script, on when absent
 * @returns {string[]}
 */
export function pageCatalogParts({ interactive = true } = {}) {
  const products = outProducts(shownProducts(), $('onlyAvailableOutput').checked);
  return catalogParts(products, appSettings, { interactive, adText: adText() });
}

/** Saves the interactive catalog as "catalog-<list number>.html". @returns {Promise<void>} */
export async function exportInteractiveHtml() {
  try {
    await readPictures(shownProducts());
  } catch (error) {
    alert('خطا در ساخت کاتالوگ: ' + messageOf(error));
    return;
  }
  downloadBlob(pageCatalogParts(), `catalog-${appSettings.listNumber}.html`, 'text/html;charset=utf-8');
}
