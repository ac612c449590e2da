// The unit captions across the page: the list's price header and every label marked
// `data-currency-label` (the editor's six price labels).
import { $ } from './dom.js';
import { currencyLabel } from './money.js';

/** Writes the unit into the list's price header and every element marked `data-currency-label`. */
export function updateCurrencyUI() {
  const label = currencyLabel();
  $('mainPriceHeader').textContent = `قیمت (${label})`;
  for (const el of document.querySelectorAll('[data-currency-label]')) el.textContent = label;
}
