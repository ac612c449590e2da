// The sub-toolbar's whole-data-set operations: "پشتیبان اطلاعات" (download the backup file),
// "بازیابی اطلاعات" (replace the data set with a file's) and "پاک کردن کلیه اطلاعات" (erase it).
// The file rules live in backup-file.js; this module reads and writes the page's data.
import { allProducts, replaceProducts } from '../shared/products.js';
import { readPictures } from '../shared/store.js';
import { categories, saveCategories } from '../shared/categories.js';
import { appSettings, DEFAULT_SETTINGS, replaceSettings, saveSettingsLocal } from '../shared/settings.js';
import { adText, setAdText } from '../shared/ad-text.js';
import { updateCurrencyUI } from '../shared/currency-ui.js';
import { messageOf } from '../shared/errors.js';
import { offerDownload } from '../shared/download.js';
import {
  backupRecord, backupText, backupFileName, readBackup, restoredProducts, restoredCategories,
  restoredSettings, restoredAdText, restoreQuestion, restoredMessage,
} from './backup-file.js';

const BACKUP_FAILED = 'خطا در تهیه پشتیبان: ';
const RESTORE_FAILED = 'خطا در بازیابی: ';
const RESET_FAILED = 'خطا در پاک کردن اطلاعات: ';
const SETTINGS_REFUSED = 'مرورگر ذخیره تنظیمات فروشگاه را نپذیرفت.';
const RESET_WARNING = 'هشدار: کلیه کالاها، دسته‌بندی‌ها و تنظیمات برنامه پاک می‌شوند. آیا ادامه می‌دهید؟';
const RESET_FINAL = 'تأیید نهایی: این عملیات قابل بازگشت نیست مگر اینکه قبلاً پشتیبان گرفته باشید. مطمئن هستید؟';
const RESET_DONE = 'کلیه اطلاعات برنامه پاک شد.';

/**
 * The page's whole data set of this moment, as the backup and the export bundle carry it.
 * @returns {import('./backup-file.js').DataSet}
 */
export function currentDataSet() {
  return { settings: appSettings, categories: categories(), products: allProducts(), adText: adText() };
}

/** Downloads the backup file of this moment. @returns {Promise<void>} */
export async function exportBackup() {
  try {
    await readPictures(allProducts());
  } catch (error) {
    alert(BACKUP_FAILED + messageOf(error));
    return;
  }
  const now = new Date();
  const text = backupText(backupRecord(currentDataSet(), now));
  offerDownload(new Blob([text], { type: 'application/json;charset=utf-8' }), backupFileName(now));
}

/** Makes the shop settings this record, stores them and shows their colour and unit. */
function putSettings(record) {
  replaceSettings(record);
  const stored = saveSettingsLocal();
  updateCurrencyUI();
  if (!stored) throw new Error(SETTINGS_REFUSED);
}

/**
 * Replaces the data set with a backup's. The whole new state is built before anything changes,
 * and the products are written first: a refused product write leaves the store, the list in
 * memory, the categories, the settings and the ad text as they were.
 * @param {string} text the file's text, or the program's kept list
 * @param {boolean} [asked] the user has already agreed to this restore
 * @returns {Promise<boolean>} whether the data set was replaced
 */
export async function restore(text, asked = false) {
  const { parsed, records } = readBackup(text);
  if (!asked && !confirm(restoreQuestion(records.length))) return false;
  const { products, renumbered } = restoredProducts(records);
  const savedList = restoredCategories(parsed, products);
  const settings = restoredSettings(parsed, DEFAULT_SETTINGS);
  const restoredAd = restoredAdText(parsed);
  await replaceProducts(products, {
    source: 'restore',
    alongside: () => {
      saveCategories(savedList);
      if (settings) putSettings(settings);
      if (restoredAd !== undefined) setAdText(restoredAd);
    },
  });
  alert(restoredMessage(renumbered));
  return true;
}

/**
 * The change handler of `backupInput`. The input is emptied at once, so that the same file can be
 * chosen again whatever happens.
 * @param {Event} event
 * @returns {Promise<void>}
 */
export async function importBackup(event) {
  const input = /** @type {HTMLInputElement} */ (event.target);
  const file = input.files?.[0];
  if (!file) return;
  input.value = '';
  try {
    await restore(await file.text());
  } catch (error) {
    alert(RESTORE_FAILED + messageOf(error));
  }
}

/**
 * Erases products, the saved category list, the shop settings and the ad text after two
 * confirmations; told of the erasure, the bulk price change forgets its undo. The store is
 * emptied first; when it refuses, nothing is changed.
 * @returns {Promise<void>}
 */
export async function clearAllData() {
  if (!confirm(RESET_WARNING) || !confirm(RESET_FINAL)) return;
  try {
    await replaceProducts([], {
      source: 'erase',
      alongside: () => {
        saveCategories([]);
        replaceSettings({ ...DEFAULT_SETTINGS });
        saveSettingsLocal();
        setAdText('');
      },
    });
  } catch (error) {
    alert(RESET_FAILED + messageOf(error));
    return;
  }
  alert(RESET_DONE);
}
