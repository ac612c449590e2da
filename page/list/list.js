// The product list: the refresh (`apply`), the drawing (`render`) and the category choices
// (`fillCats`), redrawn after every change of the products. The rules live in rules.js and rows.js.
import { state, onProductsChanged } from '../shared/products.js';
import { $, on, refillChoices } from '../shared/dom.js';
import { fmt } from '../shared/format.js';
import { categories } from '../shared/categories.js';
import { listCounts, selectProducts } from './rules.js';
import { listEntries } from './rows.js';
import { drawBody } from './body.js';
import { currencyMultiplier, displayMoney } from '../shared/money.js';
import { updateCurrencyUI } from '../shared/currency-ui.js';
import { keepPendingDescriptions } from './inline.js';

/**
 * Redraws the list whenever the search box, a filter or the sort choice changes, and the category
 * choices and the list after every change of the products.
 */
export function wireListControls() {
  on('q', 'input', apply);
  on('cat', 'change', apply);
  on('st', 'change', apply);
  on('sortBy', 'change', apply);
  onProductsChanged(({ source }) => {
    if (source === 'other-tab') keepPendingDescriptions();
    fillCats();
    apply();
  });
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

/** Rebuilds the toolbar's category filter from `categories()`. */
export function fillCats() {
  refillChoices($('cat'), [new Option('همه دستهها', '')], categories());
}
