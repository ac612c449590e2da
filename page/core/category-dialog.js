// The categories dialog `categoryModal`: add a category, rename one (its products move with it)
// and delete one that no product uses. Every drawing reads `categories()` afresh; the item buttons
// carry their name as a script string literal, so any character reaches the operation unchanged.
import { state } from './state.js';
import { $ } from './dom.js';
import { saveAll } from './store.js';
import { esc } from './format.js';
import { apply, fillCats } from './list.js';
import { hideDialog } from './dialog.js';
import { categories, saveCategories, savedCategories } from './categories.js';

const EXISTS = 'این دستهبندی از قبل وجود دارد.';
const ADDED = 'دستهبندی ایجاد شد. اکنون میتوانید کالاهای این دسته را تعریف کنید.';
const DUPLICATE = 'نام دستهبندی تکراری است.';
const RENAME_REFUSED = 'تغییر نام دستهبندی ذخیره نشد و نام قبلی برگردانده شد: ';

const errorText = (error) => error?.message || String(error);

/** Draws one item per category, or the line that there is none. */
export function renderCategoryList() {
  const names = categories();
  $('categoryList').innerHTML = names.length
    ? names.map((name, i) => {
      const literal = esc(JSON.stringify(name));
      return `<div class="category-item"><input id="catname-${i}" type="text" value="${esc(name)}">`
        + `<button class="light" onclick="renameCategory(${i}, ${literal})">تغییر نام</button>`
        + `<button class="danger" onclick="deleteCategory(${literal})">حذف</button></div>`;
    }).join('')
    : '<div class="category-empty">دستهبندیای وجود ندارد.</div>';
}

function refresh() {
  fillCats();
  apply();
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
 * write puts back the old names and the old saved list and says so.
 * @param {number} index the item's position
 * @param {string} oldName the item's name
 */
export async function renameCategory(index, oldName) {
  const name = $(`catname-${index}`).value.trim();
  if (!name || name === oldName) return;
  if (categories().includes(name)) {
    alert(DUPLICATE);
    return;
  }
  const savedBefore = savedCategories();
  const moved = state.products.filter((p) => p.category === oldName);
  for (const p of moved) p.category = name;
  const saved = savedBefore.map((n) => (n === oldName ? name : n));
  saveCategories(saved.includes(name) ? saved : [...saved, name]);
  try {
    await saveAll(state.products);
  } catch (error) {
    for (const p of moved) p.category = oldName;
    saveCategories(savedBefore);
    refresh();
    alert(RENAME_REFUSED + errorText(error));
    return;
  }
  refresh();
}

/**
 * Deletes the category from the saved list, after asking; refused while products use it.
 * @param {string} name
 */
export function deleteCategory(name) {
  const used = state.products.filter((p) => p.category === name).length;
  if (used > 0) {
    alert(`این دستهبندی ${used} کالا دارد. ابتدا کالاها را حذف یا به دسته دیگری منتقل کنید.`);
    return;
  }
  if (!confirm(`دستهبندی «${name}» حذف شود؟`)) return;
  saveCategories(savedCategories().filter((n) => n !== name));
  refresh();
}
