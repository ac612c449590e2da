// The ad text that closes the catalog: stored as the raw string under its own key, and edited in
// the text area `adText` (the settings dialog hosts it; this module alone touches it).
import { $ } from './dom.js';

/** The local-storage key of the ad text, stored as the raw string. */
export const AD_TEXT_KEY = 'sarvel_price_manager_ad_text_v1';

/**
 * The ad text as the user has it: the area's value, or the stored text while the page has no
 * area (the area stores every edit at once, so the two agree).
 * @returns {string}
 */
export function adText() {
  return $('adText')?.value ?? localStorage.getItem(AD_TEXT_KEY) ?? '';
}

/**
 * Puts this ad text into the area, when the page has one, and into storage.
 * @param {string} text
 */
export function setAdText(text) {
  const area = $('adText');
  if (area) area.value = text;
  localStorage.setItem(AD_TEXT_KEY, text);
}

/** Fills the area from storage, when the page has one, and stores every edit of it at once, untrimmed. */
export function wireAdText() {
  const area = $('adText');
  if (!area) return;
  area.value = localStorage.getItem(AD_TEXT_KEY) ?? '';
  area.addEventListener('input', () => localStorage.setItem(AD_TEXT_KEY, area.value));
}
