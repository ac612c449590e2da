// What the user reads about the price list the program keeps on disk. No DOM access.
import { fmt, stampText } from '../shared/format.js';

/** A moment as the last-change stamp shows it. */
const whenText = (ms) => stampText(new Date(ms));

/**
 * The question when the page starts with an empty list and the program keeps one.
 * @param {number} count
 * @param {number} savedAt
 * @returns {string}
 */
export function offerQuestion(count, savedAt) {
  return 'فهرست قیمتی در این رایانه نگه داشته شده است (' + fmt(count) + ' کالا، آخرین تغییر ' + whenText(savedAt)
    + '). این فهرست بازگردانده شود؟';
}

/**
 * The question when another browser changed the kept list since this one last saw it.
 * @param {number} savedAt when the other browser changed it
 * @returns {string}
 */
export function conflictQuestion(savedAt) {
  return 'فهرست نگه‌داشته در این رایانه را مرورگر دیگری در ' + whenText(savedAt) + ' تغییر داده است.\n'
    + 'فهرست این مرورگر جای آن را بگیرد؟\n\n'
    + 'اگر نه، فهرست آن مرورگر در «نسخه‌های نگه‌داشته» می‌ماند و تغییرهای این صفحه در رایانه نگه داشته نمی‌شوند.';
}

/** Opens the message when the kept list cannot be read; the reason follows. */
export const KEPT_UNUSABLE = 'فهرست نگه‌داشته در این رایانه خوانده نشد: ';

/** Opens the message when a kept list could not be brought back; the reason follows. */
export const KEPT_NOT_RESTORED = 'فهرست نگه‌داشته بازگردانده نشد: ';

/** The versions dialog when the program keeps nothing yet. */
export const NO_VERSIONS = 'هنوز فهرستی در این رایانه نگه داشته نشده است.';

/**
 * The rows of the versions dialog: the latest kept list, then each dated version.
 * @param {{count: number, saved_at?: number}} latest the kept list's summary
 * @param {Array<{name: string, saved_at: number, count: number}>} versions newest first
 * @returns {Array<{name: string, label: string, when: string, count: string}>} name '' for the latest
 */
export function versionRows(latest, versions) {
  const label = (name) => {
    if (name.startsWith('day-')) return 'آغاز روز';
    if (name.startsWith('week-')) return 'آغاز هفته';
    return 'پیش از جایگزینی فهرست';
  };
  const rows = latest.count > 0 ? [{ name: '', label: 'آخرین فهرست', when: whenText(latest.saved_at), count: fmt(latest.count) }] : [];
  return rows.concat(versions.map((v) => ({ name: v.name, label: label(v.name), when: whenText(v.saved_at), count: fmt(v.count) })));
}
