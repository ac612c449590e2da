// The product list: the refresh that every change ends with (`apply`), the drawing (`render`)
// and the category choices (`fillCats`). The rules live in list-rules.js and rows.js.
import { state } from './state.js';
import { $, on, refillChoices } from './dom.js';
import { fmt } from './format.js';
import { categories } from './categories.js';
import { listCounts, selectProducts } from './list-rules.js';
import { listEntries } from './rows.js';
import { drawBody } from './list-body.js';
import { refillCategoryField } from './editor-category.js';
import { currencyMultiplier, displayMoney } from './money.js';
import { updateCurrencyUI } from './currency-ui.js';

export { normalizedUrl, linkWrap } from './links.js';

/** Redraws the list whenever the search box, a filter or the sort choice changes. */
export function wireListControls() {
  on('q', 'input', apply);
  on('cat', 'change', apply);
  on('st', 'change', apply);
  on('sortBy', 'change', apply);
}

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

/** Rebuilds the toolbar's category filter and the editor's category field from `categories()`. */
export function fillCats() {
  const names = categories();
  refillChoices($('cat'), [new Option('همه دستهها', '')], names);
  refillCategoryField(names);
}
