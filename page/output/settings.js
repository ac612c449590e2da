// The Shop settings record and the money rules that every part of the page follows. Stored
// amounts are always whole rials; with the currency "toman" what the user sees is divided by 10
// and what the user types is multiplied by 10. Storage and the document are touched only when a
// function is called, so the rules run in Node.
import { fmt } from '../core/format.js';

/** The local-storage key of the record (one JSON object). */
export const SETTINGS_KEY = 'sarvel_price_manager_settings_v1';

/** The local-storage key of the ad text that closes the catalog, stored as the raw string. */
export const AD_TEXT_KEY = 'sarvel_price_manager_ad_text_v1';

const DEFAULT_COLOR = '#155e75';

/**
 * The Shop settings record.
 * @typedef {object} Settings
 * @property {string} storeName
 * @property {number} listNumber
 * @property {string} phone
 * @property {string} website
 * @property {string} whatsapp
 * @property {string} instagram
 * @property {string} channel
 * @property {string} color accent colour, "#" and six hexadecimal digits
 * @property {string} logoData a JPEG data URL, or empty for none
 * @property {'sale-discount'|'sale'|'site'|'wholesale'|'consumer'|'all'} priceMode
 * @property {'classic'|'modern'|'compact'} theme
 * @property {'site'|'discount'|'sale'|'wholesale'|'consumer'} wooSalePriceSource
 * @property {'rial'|'toman'} currency any other value counts as rials
 */

/** @type {Readonly<Settings>} */
export const DEFAULT_SETTINGS = Object.freeze({
  storeName: '',
  listNumber: 1,
  phone: '',
  website: '',
  whatsapp: '',
  instagram: '',
  channel: '',
  color: DEFAULT_COLOR,
  logoData: '',
  priceMode: 'sale-discount',
  theme: 'classic',
  wooSalePriceSource: 'site',
  currency: 'rial',
});

/**
 * The working record. Other modules hold this very object, so it is only ever changed in place
 * (see `replaceSettings`).
 * @type {Settings}
 */
export const appSettings = { ...DEFAULT_SETTINGS };

/**
 * The defaults overlaid by a stored record's keys: a stored value wins, a missing key takes its
 * default, a key the defaults lack is carried along. Text that is not JSON, or JSON that is not
 * an object, counts as no stored record.
 * @param {string|null} storedText
 * @returns {Settings}
 */
export function settingsOverDefaults(storedText) {
  let stored = null;
  try {
    stored = JSON.parse(storedText);
  } catch {
    // unreadable: the defaults apply, and the next write replaces the text
  }
  const isRecord = stored !== null && typeof stored === 'object' && !Array.isArray(stored);
  return { ...DEFAULT_SETTINGS, ...(isRecord ? stored : {}) };
}

/**
 * Makes `appSettings` exactly `record`, keeping the object's identity.
 * @param {object} record
 */
export function replaceSettings(record) {
  for (const key of Object.keys(appSettings)) delete appSettings[key];
  Object.assign(appSettings, record);
}

/** Reads the stored record over the defaults into `appSettings` (once, at page start). */
export function loadSettings() {
  replaceSettings(settingsOverDefaults(localStorage.getItem(SETTINGS_KEY)));
}

/**
 * Applies the accent colour to the page, then stores the whole record.
 * @returns {boolean} false when the browser refused to store it (its storage is full); the
 *   working record and the colour on screen are in effect all the same
 */
export function saveSettingsLocal() {
  document.documentElement.style.setProperty('--p', appSettings.color || DEFAULT_COLOR);
  try {
    localStorage.setItem(SETTINGS_KEY, JSON.stringify(appSettings));
    return true;
  } catch {
    return false;
  }
}

/**
 * Puts the stored ad text into the text area `adText`, when the page has one, and stores every
 * edit of it at once, untrimmed.
 */
export function wireAdText() {
  const area = document.getElementById('adText');
  if (!area) return;
  area.value = localStorage.getItem(AD_TEXT_KEY) ?? '';
  area.addEventListener('input', () => localStorage.setItem(AD_TEXT_KEY, area.value));
}

const isToman = () => appSettings.currency === 'toman';

/** @returns {string} the unit in which money is shown and typed: "تومان" or "ریال" */
export function currencyLabel() {
  return isToman() ? 'تومان' : 'ریال';
}

/** @returns {number} rials per shown unit: 10 for tomans, 1 for rials */
export function currencyMultiplier() {
  return isToman() ? 10 : 1;
}

/**
 * An amount in the chosen unit, unrounded, in Persian digits (12345 rials show as 1,234.5 tomans).
 * @param {number|string|null|undefined} rials a missing or empty amount counts as 0
 * @returns {string}
 */
export function displayMoney(rials) {
  return fmt((Number(rials) || 0) / currencyMultiplier());
}

/** Writes the unit into the list's price header and every element marked `data-currency-label`. */
export function updateCurrencyUI() {
  const label = currencyLabel();
  document.getElementById('mainPriceHeader').textContent = `قیمت (${label})`;
  for (const el of document.querySelectorAll('[data-currency-label]')) el.textContent = label;
}
