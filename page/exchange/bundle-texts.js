// The fixed texts and names of the downloadable bundles and the import template. No DOM access.
import { utcDate } from './backup-file.js';

/** The import template's columns, in the order the import expects them. */
export const TEMPLATE_HEADERS = Object.freeze([
  'نام کالا', 'کد کالا', 'توضیحات', 'دسته‌بندی', 'قیمت فروش', 'قیمت تخفیف‌دار',
  'قیمت خرید', 'قیمت همکاری', 'قیمت مصرف‌کننده', 'وضعیت', 'لینک محصول',
]);

/** The template's text: a byte order mark, so spreadsheet programs read it as UTF-8, and the header line. */
export const TEMPLATE_CSV = '\uFEFF' + TEMPLATE_HEADERS.join(',') + '\n';
export const TEMPLATE_NAME = 'قالب-ورود-کالا.csv';

/** The guide inside the source bundle. */
export const SOURCE_GUIDE = [
  'Sarvel Price Manager - نسخه 1.5.1',
  '',
  '1) فایل index.html را با Chrome یا Edge باز کنید.',
  '2) اطلاعات کالاها در مرورگر ذخیره می‌شود.',
  '3) برای انتقال اطلاعات، از دکمه پشتیبان اطلاعات استفاده کنید.',
  '4) فایل حاضر، پشتیبان کامل سورس برنامه است.',
].join('\n');

/** The guide inside the export bundle. */
export const PACKAGE_GUIDE =
  'فایل catalog را با Chrome یا Edge باز کنید. جست‌وجو و لینک‌ها داخل کاتالوگ فعال هستند. برای چاپ PDF، داخل کاتالوگ دکمه چاپ را بزنید و Save as PDF را انتخاب کنید.';

/**
 * @param {Date} now
 * @returns {string} the source bundle's file name, dated in UTC
 */
export function sourceBundleName(now) {
  return `Sarvel-Price-Manager-Full-Backup-${utcDate(now)}.zip`;
}

/**
 * @param {unknown} listNumber the shop's list number
 * @returns {string} the export bundle's file name, in lower case
 */
export function packageName(listNumber) {
  return `sarvel-price-manager-package-${listNumber}.zip`.toLowerCase();
}
