// The backup file: the whole data set as JSON, and the rules that turn a chosen file back into a
// data set. No DOM access: the restore and reset dialogs sit on top of this.
import { fmt } from '../shared/format.js';

export const BACKUP_APP = 'sarvel-price-manager';
export const BACKUP_VERSION = '1.9.31';

/** The one message for a file that is JSON but not a backup. */
export const BAD_SHAPE = 'ساختار فایل معتبر نیست';

const RESTORED = 'بازیابی با موفقیت انجام شد. تنظیمات فروشگاه، لوگو و متن تبلیغات نیز در صورت وجود بازیابی شدند.';

/**
 * @typedef {object} DataSet
 * @property {object} settings the shop settings record, every member included
 * @property {string[]} categories the sorted category list
 * @property {object[]} products every product record, in the page's order
 * @property {string} adText
 */

/**
 * The backup record with its members in the file's order. With `createdAt` it is the backup
 * file; without it, the copy the export bundle carries (no `app`, no `createdAt`). Members
 * without a value drop out when the record is written as JSON.
 * @param {DataSet} data
 * @param {Date} [createdAt]
 * @returns {object}
 */
export function backupRecord({ settings, categories, products, adText }, createdAt) {
  const head = createdAt
    ? { app: BACKUP_APP, version: BACKUP_VERSION, createdAt: createdAt.toISOString() }
    : { version: BACKUP_VERSION };
  return { ...head, settings, categories, products, adText };
}

/**
 * The text of a backup record: two-space indentation, one member or element a line.
 * @param {object} record
 * @returns {string}
 */
export function backupText(record) {
  return JSON.stringify(record, null, 2);
}

/**
 * "Sarvel-Price-Manager-Backup-YYYY-MM-DD.json", dated in UTC.
 * @param {Date} now
 * @returns {string}
 */
export function backupFileName(now) {
  return `Sarvel-Price-Manager-Backup-${utcDate(now)}.json`;
}

/**
 * The date of `now` in UTC as year-month-day.
 * @param {Date} now
 * @returns {string}
 */
export function utcDate(now) {
  return now.toISOString().slice(0, 10);
}

/**
 * Reads a chosen file's text: a backup object with a `products` array, or a bare array of
 * records. Throws the parser's error for text that is not JSON, and an Error with
 * {@link BAD_SHAPE} for any other shape, a record that is not an object included, so nothing
 * is changed for a file that cannot be restored whole.
 * @param {string} text
 * @returns {{parsed: unknown, records: object[]}}
 */
export function readBackup(text) {
  const parsed = JSON.parse(text);
  const records = Array.isArray(parsed) ? parsed : parsed?.products;
  if (!Array.isArray(records) || !records.every(isRecord)) throw new Error(BAD_SHAPE);
  return { parsed, records };
}

/**
 * The product list a restore writes: every record in file order with all its fields, `id`
 * made a number (its 1-based place in the file when it reads as 0 or not as a finite number),
 * filler records dropped (they still count in the places). The store keys records by `id`, so
 * a later record whose id is already taken gets a new one above the largest, rather than
 * silently replacing the earlier record.
 * @param {object[]} records
 * @returns {{products: object[], renumbered: number}}
 */
export function restoredProducts(records) {
  const kept = [];
  records.forEach((record, index) => {
    if (record._placeholder) return;
    const id = Number(record.id);
    kept.push({ ...record, id: id && Number.isFinite(id) ? id : index + 1 });
  });
  let largest = kept.reduce((max, p) => Math.max(max, p.id), 0);
  const taken = new Set();
  let renumbered = 0;
  for (const product of kept) {
    if (taken.has(product.id)) {
      product.id = ++largest;
      renumbered += 1;
    }
    taken.add(product.id);
  }
  return { products: kept, renumbered };
}

/**
 * The saved category list after a restore: the file's `categories` array when it has one,
 * otherwise the non-empty categories of the restored products.
 * @param {unknown} parsed
 * @param {object[]} products
 * @returns {unknown[]}
 */
export function restoredCategories(parsed, products) {
  if (!Array.isArray(parsed) && Array.isArray(parsed.categories)) return parsed.categories;
  return products.map((p) => p.category).filter((c) => c);
}

/**
 * The settings a restore applies: the defaults overlaid with the file's settings object, or
 * null when the file has none (the present settings stay).
 * @param {unknown} parsed
 * @param {object} defaults
 * @returns {object|null}
 */
export function restoredSettings(parsed, defaults) {
  const settings = Array.isArray(parsed) ? undefined : parsed.settings;
  if (!settings || typeof settings !== 'object' || Array.isArray(settings)) return null;
  return { ...structuredClone(defaults), ...settings };
}

/**
 * The ad text a restore applies: the file's own `adText` member as text (empty for a missing,
 * null, false or zero value), or undefined when the file has no such member (it stays).
 * @param {unknown} parsed
 * @returns {string|undefined}
 */
export function restoredAdText(parsed) {
  if (Array.isArray(parsed) || !Object.hasOwn(parsed, 'adText')) return undefined;
  return parsed.adText ? String(parsed.adText) : '';
}

/**
 * The question asked before a restore, counting every record of the file.
 * @param {number} count
 * @returns {string}
 */
export function restoreQuestion(count) {
  return 'تعداد ' + fmt(count) + ' کالا بازیابی شود و اطلاعات فعلی جایگزین گردد؟';
}

/**
 * The message after a restore; it names how many records got new ids, when any did.
 * @param {number} renumbered
 * @returns {string}
 */
export function restoredMessage(renumbered) {
  if (!renumbered) return RESTORED;
  return RESTORED + '\n' + fmt(renumbered) + ' کالا شناسه تکراری داشت و شناسه تازه گرفت.';
}

function isRecord(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}
