// The unit captions across the page: the list's two price headers and every label marked
// `data-currency-label` (the editor's six price labels).
import { $ } from './dom.js';
import { currencyLabel } from './money.js';

/** Writes the unit into the list's price headers and every element marked `data-currency-label`. */
export function updateCurrencyUI() {
  const label = currencyLabel();
  $('mainPriceHeader').textContent = `قیمت (${label})`;
  $('sitePriceHeader').textContent = `قیمت سایت (${label})`;
  for (const el of document.querySelectorAll('[data-currency-label]')) el.textContent = label;
}
