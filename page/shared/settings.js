// The Shop settings record: its defaults, its storage and the one working copy that every folder
// reads (the money unit, the backup, the sync's sale-price choice). Storage and the document are
// touched only when a function is called, so it runs in Node.

/** The local-storage key of the record (one JSON object). */
export const SETTINGS_KEY = 'sarvel_price_manager_settings_v1';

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
