// The start-up load: runs last in the start-up, once every control is wired.
import { state } from './state.js';
import { readAll } from './store.js';
import { setStamp } from './stamp.js';

/**
 * Reads the product store into `state.products` in ascending id order and sets the
 * last-change stamp. A failure is shown as an alert and skips the remaining steps, so the
 * counters keep their first values.
 * @returns {Promise<void>}
 */
export async function load() {
  try {
    const records = await readAll();
    state.products = records.sort((a, b) => Number(a.id) - Number(b.id));
    setStamp();
  } catch (error) {
    alert('خطا در اجرای برنامه: ' + String(error));
  }
}
