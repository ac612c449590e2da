// The product list: the refresh (`apply`), the drawing (`render`) and the category choices
// (`fillCats`), redrawn after every change of the products but an edit in a row, which that row
// already shows: redrawing then would move the row from under the user's hands. The rules live in
// rules.js and rows.js.
import { allProducts, onProductsChanged } from '../shared/products.js';
import { setShownProducts, shownProducts } from '../shared/shown.js';
import { $, on, refillChoices } from '../shared/dom.js';
import { fmt } from '../shared/format.js';
import { categories } from '../shared/categories.js';
import { listCounts, selectProducts } from './rules.js';
import { listEntries } from './rows.js';
import { drawBody } from './body.js';
import { currencyMultiplier, displayMoney } from '../shared/money.js';
import { updateCurrencyUI } from '../shared/currency-ui.js';

/**
 * Redraws the list whenever the search box, a filter or the sort choice changes, and the category
 * choices and the list after every change but a row's own edit.
 */
export function wireListControls() {
  on('q', 'input', apply);
  on('cat', 'change', apply);
  on('st', 'change', apply);
  on('sortBy', 'change', apply);
  onProductsChanged(({ source }) => {
    if (source === 'row') return;
    fillCats();
    apply();
  });
}

/** Chooses the shown products by the search box, the two filters and the sort choice, and draws them. */
export function apply() {
  setShownProducts(selectProducts(allProducts(), {
    search: $('q').value,
    category: $('cat').value,
    status: $('st').value,
    sort: $('sortBy').value,
  }));
  render();
}

/**
 * Draws the shown products into the table body (dropping any focus or unsaved text in the old
 * rows), fills the four counters and refreshes the unit captions.
 */
export function render() {
  drawBody($('tbody'), listEntries(shownProducts()), displayMoney, currencyMultiplier());
  for (const [id, value] of Object.entries(listCounts(shownProducts()))) $(id).textContent = fmt(value);
  updateCurrencyUI();
}

/** Rebuilds the toolbar's category filter from `categories()`. */
export function fillCats() {
  refillChoices($('cat'), [new Option('همه دسته‌ها', '')], categories());
}
