// The categories dialog `categoryModal`: add a category, rename one (its products move with it)
// and delete one that no product uses. Every drawing reads `categories()` afresh and keeps the
// names it drew, so the item buttons, through one listener on the list, reach the operation with
// the name exactly as drawn, whatever characters it holds.
import { allProducts, announceChange, onProductsChanged, replaceProducts } from '../shared/products.js';
import { $, on } from '../shared/dom.js';
import { esc, fmt } from '../shared/format.js';
import { closeOnVeil, hideDialog } from '../shared/dialog.js';
import { messageOf } from '../shared/errors.js';
import { categories, saveCategories, savedCategories } from '../shared/categories.js';

const EXISTS = 'این دسته‌بندی از قبل وجود دارد.';
const ADDED = 'دسته‌بندی ایجاد شد. اکنون می‌توانید کالاهای این دسته را تعریف کنید.';
const DUPLICATE = 'نام دسته‌بندی تکراری است.';
const RENAME_REFUSED = 'تغییر نام دسته‌بندی ذخیره نشد و نام قبلی برگردانده شد: ';

/** The names of the last drawing, by item position. */
let drawn = [];

/** Draws one item per category, or the line that there is none. */
function renderCategoryList() {
  drawn = categories();
  $('categoryList').innerHTML = drawn.length
    ? drawn.map((name, i) => `<div class="category-item"><input id="catname-${i}" type="text" value="${esc(name)}">`
      + `<button class="light" data-rename="${i}">تغییر نام</button>`
      + `<button class="danger" data-delete="${i}">حذف</button></div>`).join('')
    : '<div class="category-empty">دسته‌بندی‌ای وجود ندارد.</div>';
}

/**
 * Draws the list again when the dialog is open and the user is not at work in it (the focus is
 * outside the list), for a change made elsewhere.
 */
function refreshCategoryListIfOpen() {
  if ($('categoryModal').classList.contains('show') && !$('categoryList').contains(document.activeElement)) {
    renderCategoryList();
  }
}

/**
 * Closes the dialog on a click on its veil, runs the items' buttons through one listener on the
 * list, and follows every change made elsewhere.
 */
export function wireCategoryDialog() {
  closeOnVeil('categoryModal', closeCategoryModal);
  onProductsChanged(refreshCategoryListIfOpen);
  on('categoryList', 'click', (event) => {
    const button = event.target.closest('button');
    if (!button) return;
    const { rename, delete: remove } = button.dataset;
    if (rename !== undefined) renameCategory(Number(rename), drawn[rename]);
    else if (remove !== undefined) deleteCategory(drawn[remove]);
  });
}

/** Tells the page that the saved category list changed, and draws the dialog's list again. */
function refresh() {
  announceChange('categories');
  renderCategoryList();
}

/** Draws the list, shows the dialog and puts the focus in the new name's field. */
export function openCategoryModal() {
  renderCategoryList();
  $('categoryModal').classList.add('show');
  $('newCategoryName').focus();
}

/** Hides the dialog. */
export function closeCategoryModal() {
  hideDialog('categoryModal');
}

/** Adds the typed name, trimmed, unless it is empty or already a category. */
export function addCategory() {
  const field = $('newCategoryName');
  const name = field.value.trim();
  if (!name) return;
  if (categories().includes(name)) {
    alert(EXISTS);
    return;
  }
  saveCategories([...savedCategories(), name]);
  field.value = '';
  refresh();
  alert(ADDED);
}

/**
 * Gives the category at this position the name typed in its field, moving its products and
 * rewriting the whole store; their `updatedAt` stays. Two categories are never merged. A refused
 * write changes neither the products nor the saved list: the dialog shows the old name again and
 * says so.
 * @param {number} index the item's position
 * @param {string} oldName the item's name
 */
async function renameCategory(index, oldName) {
  const name = $(`catname-${index}`).value.trim();
  if (!name || name === oldName) return;
  if (categories().includes(name)) {
    alert(DUPLICATE);
    return;
  }
  const renamed = allProducts().map((p) => (p.category === oldName ? { ...p, category: name } : p));
  const saved = savedCategories().map((n) => (n === oldName ? name : n));
  try {
    await replaceProducts(renamed, {
      source: 'categories',
      alongside: () => saveCategories(saved.includes(name) ? saved : [...saved, name]),
    });
  } catch (error) {
    renderCategoryList();
    alert(RENAME_REFUSED + messageOf(error));
    return;
  }
  renderCategoryList();
}

/**
 * Deletes the category from the saved list, after asking; refused while products use it.
 * @param {string} name
 */
function deleteCategory(name) {
  const used = allProducts().filter((p) => p.category === name).length;
  if (used > 0) {
    alert(`این دسته‌بندی ${fmt(used)} کالا دارد. ابتدا کالاها را حذف یا به دسته دیگری منتقل کنید.`);
    return;
  }
  if (!confirm(`دسته‌بندی «${name}» حذف شود؟`)) return;
  saveCategories(savedCategories().filter((n) => n !== name));
  refresh();
}
