// The start-up load: runs last in the start-up, once every control is wired.
import { byId, replaceProducts, takeStoredProducts } from './products.js';
import { readForList } from './store.js';
import { categoriesInUse, saveCategories, savedCategories } from './categories.js';

/**
 * Reads the product store into memory in ascending numeric id order, drops the filler records of
 * older data (rewriting the store only when there were any), adds every category in use to the
 * saved category list, sets the last-change stamp and announces the start (the list draws itself).
 * The records come without their pictures: a row's picture is read when the row comes into view.
 * A failure is shown as an alert and skips the remaining steps, so the counters keep their first
 * values.
 * @returns {Promise<void>}
 */
export async function load() {
  try {
    const records = (await readForList()).sort(byId);
    const kept = records.filter((p) => p._placeholder !== true);
    const start = {
      source: 'start',
      stamp: true,
      alongside: () => saveCategories([...savedCategories(), ...categoriesInUse(kept)]),
    };
    await (kept.length < records.length ? replaceProducts(kept, start) : takeStoredProducts(kept, start));
  } catch (error) {
    alert('خطا در اجرای برنامه: ' + String(error));
  }
}
