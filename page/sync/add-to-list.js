// The button "افزودن به فهرست": the store products ticked in the view of those only in the store
// become products of the list, after a confirmation, in one write through the products' change
// path, all or none; the categories they bring join the saved list with them.
import { $ } from '../shared/dom.js';
import { allProducts, nextId, putProducts } from '../shared/products.js';
import { categories, saveCategories, savedCategories } from '../shared/categories.js';
import { messageOf } from '../shared/errors.js';
import { fmt } from '../shared/format.js';
import { wooSetStatus } from './api.js';
import { syncState } from './state.js';
import { additionPlan, withIds } from './added-products.js';
import { addQuestion, addedText } from './questions.js';
import { renderWooRows, saleSource } from './review.js';

const NOTHING_TICKED = 'هیچ محصولی از «فقط در سایت» برای افزودن به فهرست انتخاب نشده است.';
const ALL_LISTED = 'SKU همهٔ محصولات انتخاب‌شده اکنون در فهرست هست؛ چیزی افزوده نشد.';
const REFUSED = 'مرورگر ذخیرهٔ کالاها را نپذیرفت و فهرست تغییری نکرد: ';

/** The site items of the ticked add boxes, in table order. */
function tickedItems() {
  const byId = new Map(syncState.siteItems.map((s) => [String(s.id), s]));
  return [...$('wooResults').querySelectorAll('input.woo-add-check:checked')]
    .map((box) => byId.get(box.dataset.id))
    .filter(Boolean);
}

/** Adds the ticked store products to the list after a confirmation that names their count first. */
export async function addSelectedToList() {
  const ticked = tickedItems();
  if (ticked.length === 0) {
    wooSetStatus(NOTHING_TICKED, 'err');
    return;
  }
  const plan = additionPlan(ticked, syncState.siteItems, allProducts(), {
    known: categories(), source: saleSource(), now: new Date().toISOString(),
  });
  if (plan.records.length === 0) {
    wooSetStatus(ALL_LISTED, 'err');
    return;
  }
  if (!confirm(addQuestion(plan))) return;
  // The ids are given after the question, so that a product another tab added meanwhile keeps its own.
  const records = withIds(plan.records, nextId(allProducts()));
  wooSetStatus('در حال افزودن ' + fmt(records.length) + ' کالا به فهرست...', 'info');
  try {
    await putProducts(records, {
      source: 'sync',
      stamp: true,
      alongside: () => saveCategories([...savedCategories(), ...plan.categories]),
    });
  } catch (error) {
    wooSetStatus(REFUSED + messageOf(error), 'err');
    return;
  }
  for (const item of plan.added) syncState.addedIds.add(String(item.id));
  wooSetStatus(addedText(plan), 'ok');
  renderWooRows();
}
