// The settings dialog's rules: what its controls show for a record, the record that its controls
// make, the sample drawn in its theme preview and its save message. Pure, so Node tests run them.
import { DEFAULT_SETTINGS } from '../shared/settings.js';
import { catalogAccent } from './catalog-styles.js';
import { THEME_WORDS, catalogTheme } from './catalog-themes.js';

/** The record's text keys and their text boxes; each is trimmed when saved. */
export const TEXT_BOXES = Object.freeze([
  ['storeName', 'sStoreName'],
  ['phone', 'sPhone'],
  ['website', 'sWebsite'],
  ['whatsapp', 'sWhatsapp'],
  ['instagram', 'sInstagram'],
  ['channel', 'sChannel'],
]);

/** The record's keys that a choice list edits, and their lists. */
export const CHOICE_LISTS = Object.freeze([
  ['currency', 'sCurrency'],
  ['priceMode', 'sPriceMode'],
  ['theme', 'sTheme'],
  ['wooSalePriceSource', 'sWooSalePrice'],
]);

// Only a picture held as data stands for the logo: an address (from a restored backup, say) would
// make the dialog fetch it, and the catalog drops anything else anyway.
const PICTURE_DATA = /^data:image\//i;

/**
 * What the dialog's controls show for a record: missing texts empty, a list number of 0 (or
 * none) as 1, an unusable colour as the default, a choice that its list lacks as its default,
 * and the logo only when it is a picture held as data.
 * @param {object} settings the Shop settings record
 * @param {Record<string, readonly string[]>} choices each choice list's values, by record key
 * @returns {Record<string, string>} by record key
 */
export function dialogFields(settings, choices) {
  const fields = {};
  for (const [key] of TEXT_BOXES) fields[key] = String(settings[key] ?? '');
  fields.listNumber = String(settings.listNumber || 1);
  fields.color = catalogAccent(settings.color);
  for (const [key] of CHOICE_LISTS) {
    fields[key] = choices[key].includes(settings[key]) ? settings[key] : DEFAULT_SETTINGS[key];
  }
  fields.logoData = PICTURE_DATA.test(String(settings.logoData ?? '')) ? settings.logoData : '';
  return fields;
}

/**
 * The record that the dialog's controls make, replacing the old one whole (keys the defaults
 * lack are dropped). Nothing is checked: any list number is kept, only an empty box saves 1.
 * @param {Record<string, string>} fields each control's value by record key; `logoData` is the
 *   logo picture's source (empty when it has none)
 * @param {string} storedLogo the record's `logoData`, kept when the picture holds no data
 * @returns {import('../shared/settings.js').Settings}
 */
export function settingsFromDialog(fields, storedLogo) {
  const record = { ...DEFAULT_SETTINGS };
  for (const [key] of TEXT_BOXES) record[key] = fields[key].trim();
  record.listNumber = fields.listNumber === '' ? 1 : Number(fields.listNumber);
  record.color = fields.color || DEFAULT_SETTINGS.color;
  record.logoData = PICTURE_DATA.test(fields.logoData) ? fields.logoData : storedLogo;
  record.priceMode = fields.priceMode;
  for (const key of ['theme', 'wooSalePriceSource', 'currency']) record[key] = fields[key] || DEFAULT_SETTINGS[key];
  return record;
}

/**
 * The message after a save.
 * @param {string} unitLabel "ریال" or "تومان"
 * @param {string} theme
 * @returns {string}
 */
export function savedMessage(unitLabel, theme) {
  return `تنظیمات ذخیره شد. واحد قیمت: ${unitLabel} | قالب: ${THEME_WORDS[catalogTheme(theme)]}`;
}

const table = (className, headers, rows) => `<table class="${className}">`
  + `<tr>${headers.map((h) => `<th>${h}</th>`).join('')}</tr>`
  + rows.map((cells) => `<tr>${cells.map((c) => `<td>${c}</td>`).join('')}</tr>`).join('')
  + '</table>';

// Fixed sample content, never the user's products; the look is in the page's styles, which take
// the accent from the preview box's `--preview-accent`.
const SAMPLES = {
  classic: '<div class="tp-classic"><div class="tp-title">فروشگاه نمونه — قالب کلاسیک</div>'
    + table('tp-table', ['ردیف', 'نام کالا', 'قیمت'], [['۱', 'کالای نمونه', '۱٬۲۵۰٬۰۰۰']])
    + '</div>',
  modern: '<div class="tp-modern"><div class="tp-banner"><b>فروشگاه نمونه</b><small>قالب مدرن</small></div>'
    + '<div class="tp-cards">'
    + '<div class="tp-card"><b>کالای نمونه ۱</b><small>قیمت ویژه</small></div>'
    + '<div class="tp-card"><b>کالای نمونه ۲</b><small>موجود</small></div>'
    + '</div></div>',
  compact: '<div class="tp-compact"><div class="tp-title">فروشگاه نمونه — قالب فشرده</div>'
    + table('tp-table', ['ردیف', 'کالا', 'قیمت', 'وضعیت'],
      [['۱', 'کالای نمونه ۱', '۱٬۲۵۰٬۰۰۰', 'موجود'], ['۲', 'کالای نمونه ۲', '۹۸۰٬۰۰۰', 'موجود']])
    + '</div>',
};

/**
 * The theme preview's sample markup: "modern" and "compact" their own, anything else "classic".
 * @param {*} theme
 * @returns {string}
 */
export function themePreviewHtml(theme) {
  return SAMPLES[catalogTheme(theme)];
}
