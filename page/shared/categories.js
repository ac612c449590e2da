// The saved category list and the one list of categories that the page shows: the saved list
// (categories that no product may use yet) joined with the categories in use. Names are compared
// as exact text; every source is trimmed first. Storage is touched only when called.
import { allProducts } from './products.js';
import { faCompare } from './collation.js';

/** The local-storage key of the saved category list (a JSON array of names). */
export const CATEGORIES_KEY = 'sarvel_price_manager_categories_v151';

/** The heading under which lists group and count products without a category. */
export const NO_CATEGORY_HEADING = 'بدون دستهبندی';

/**
 * A record's category as the category lists see it: trimmed text, empty when missing.
 * @param {import('./products.js').Product} product
 * @returns {string}
 */
export function categoryOf(product) {
  return String(product.category ?? '').trim();
}

/**
 * The names as trimmed texts, empty ones dropped; repeats stay.
 * @param {unknown[]} list
 * @returns {string[]}
 */
function trimmedNames(list) {
  return list.map((name) => String(name ?? '').trim()).filter(Boolean);
}

/**
 * The trimmed, non-empty names with repeats removed, keeping the first of each.
 * @param {unknown[]} list
 * @returns {string[]}
 */
export function normalizedNames(list) {
  return [...new Set(trimmedNames(list))];
}

/**
 * The categories that these products carry, in their order (trimmed, empty ones left out).
 * @param {import('./products.js').Product[]} products
 * @returns {string[]}
 */
export function categoriesInUse(products) {
  return products.map(categoryOf).filter(Boolean);
}

/**
 * The union of a saved list and the categories in use, without repeats, in "fa" order.
 * @param {unknown[]} saved
 * @param {import('./products.js').Product[]} products
 * @returns {string[]}
 */
export function categoryUnion(saved, products) {
  return normalizedNames([...saved, ...categoriesInUse(products)]).sort(faCompare);
}

/**
 * The saved category list: trimmed texts, empty ones dropped, repeats kept. A missing key, text
 * that is not JSON, or JSON that is not an array reads as an empty list.
 * @returns {string[]}
 */
export function savedCategories() {
  try {
    const list = JSON.parse(localStorage.getItem(CATEGORIES_KEY));
    return Array.isArray(list) ? trimmedNames(list) : [];
  } catch {
    return [];
  }
}

/**
 * Stores the list trimmed, without empty names and without repeats (the first one kept), unsorted.
 * @param {unknown[]} list
 */
export function saveCategories(list) {
  localStorage.setItem(CATEGORIES_KEY, JSON.stringify(normalizedNames(list)));
}

/**
 * The one sorted list of categories: the saved list joined with the categories of `products`.
 * @returns {string[]}
 */
export function categories() {
  return categoryUnion(savedCategories(), allProducts());
}
