// The toolbar's "چاپ / PDF": the plain catalog (no bar, no script) in a new window, from which
// the user prints on A4 or saves a PDF. The document is written into the window's own document
// rather than loaded from a blob address, so a PDF saved from it keeps the product links live.
import { shownProducts } from '../shared/shown.js';
import { readPictures } from '../shared/store.js';
import { messageOf } from '../shared/errors.js';
import { pageCatalogParts } from './catalog-download.js';

/**
 * Opens the print window, or tells the user to allow pop-ups when the browser refuses it. The
 * window opens at once, while the click still allows it, and is written once the pictures are read.
 * @returns {Promise<void>}
 */
export async function preparePrint() {
  const win = window.open('about:blank', '_blank');
  if (!win) {
    alert('Pop-up مرورگر را فعال کنید.');
    return;
  }
  try {
    await readPictures(shownProducts());
  } catch (error) {
    win.close();
    alert('خطا در آماده‌سازی چاپ: ' + messageOf(error));
    return;
  }
  win.document.open();
  for (const part of pageCatalogParts({ interactive: false })) win.document.write(part);
  win.document.close();
  win.focus();
}
