// The product list: the refresh that every change ends with (`apply`), the drawing (`render`)
// and the category choices (`fillCats`). The rules live in list-rules.js and rows.js.
import { state } from './state.js';
import { $ } from './dom.js';
import { fmt } from './format.js';
import { categories } from './categories.js';
import { listCounts, selectProducts } from './list-rules.js';
import { listEntries } from './rows.js';
import { drawBody } from './list-body.js';
import { currencyMultiplier, displayMoney, updateCurrencyUI } from '../output/settings.js';

export { normalizedUrl, linkWrap } from './links.js';

/** Recomputes `state.filtered` from the search box, the two filters and the sort choice, and draws it. */
export function apply() {
  state.filtered = selectProducts(state.products, {
    search: $('q').value,
    category: $('cat').value,
    status: $('st').value,
    sort: $('sortBy').value,
  });
  render();
}

/**
 * Draws `state.filtered` into the table body (dropping any focus or unsaved text in the old rows),
 * fills the four counters and refreshes the unit captions.
 */
export function render() {
  drawBody($('tbody'), listEntries(state.filtered), displayMoney, currencyMultiplier());
  for (const [id, value] of Object.entries(listCounts(state.filtered))) $(id).textContent = fmt(value);
  updateCurrencyUI();
}

/**
 * Rebuilds the options of one category select, keeping its choice while it is still a category.
 * @param {HTMLSelectElement} select
 * @param {string[]} names
 * @param {boolean} withAll whether the first option is "همه دستهها" (empty value)
 */
function refill(select, names, withAll) {
  const kept = select.value;
  select.replaceChildren(...(withAll ? [new Option('همه دستهها', '')] : []), ...names.map((n) => new Option(n, n)));
  if (names.includes(kept)) select.value = kept;
  else select.selectedIndex = 0;
}

/** Rebuilds the toolbar's category filter and the editor's category field from `categories()`. */
export function fillCats() {
  const names = categories();
  refill($('cat'), names, true);
  refill($('eCat'), names, false);
}
