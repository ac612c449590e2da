// The product editor's category field `eCat`: its choices are the page's categories, refilled
// after every change of the products or the saved category list that may change them.
import { $, refillChoices } from '../shared/dom.js';
import { categories } from '../shared/categories.js';
import { onProductsChanged } from '../shared/products.js';

/** Makes the categories the field's choices, keeping its choice while it is still one of them. */
export function refillCategoryField() {
  refillChoices($('eCat'), [], categories());
}

/** Keeps the field's choices in step with every change but a row's own edit, which keeps the category. */
export function wireCategoryField() {
  onProductsChanged(({ source }) => {
    if (source !== 'row') refillCategoryField();
  });
}
