// The button "افزودن به فهرست": the store products ticked in the view of those only in the store
// become products of the list, after a confirmation, in one write through the products' change
// path, all or none; the categories they bring join the saved list with them. With «با عکس» each
// brings its store picture too, all fetched before the one write.
import { $ } from '../shared/dom.js';
import { allProducts, nextId, putProducts } from '../shared/products.js';
import { categories, saveCategories, savedCategories } from '../shared/categories.js';
import { messageOf } from '../shared/errors.js';
import { fmt } from '../shared/format.js';
import { wooSetFailure, wooSetStatus } from './api.js';
import { storePictures } from './fetch-pictures.js';
import { syncState } from './state.js';
import { additionPlan, withIds } from './added-products.js';
import { addQuestion, addedText } from './questions.js';
import { renderWooRows, saleSource } from './review.js';
import { storeParents } from './store-text.js';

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

/**
 * Puts each fetched picture into its new product.
 * @param {{records: object[]}} plan
 * @param {Array<{imageName: string, imageData: string}|null|undefined>} pictures one for each record
 * @returns {{brought: number, noPicture: string[]}} how many got theirs; the names of the products
 *   whose picture could not be brought
 */
function withStorePictures(plan, pictures) {
  const told = { brought: 0, noPicture: [] };
  plan.records.forEach((record, i) => {
    if (pictures[i]) {
      Object.assign(record, pictures[i]);
      told.brought += 1;
    } else if (pictures[i] === null) {
      told.noPicture.push(record.name);
    }
  });
  return told;
}

// Whether an addition is under way: fetching pictures takes a while, and a second click meanwhile
// would add the same products twice.
let adding = false;

/** Adds the ticked store products to the list after a confirmation that names their count first. */
export async function addSelectedToList() {
  if (adding) return;
  adding = true;
  try {
    await addTicked();
  } finally {
    adding = false;
  }
}

async function addTicked() {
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
  const withPictures = $('wooWithPictures').checked;
  if (!confirm(addQuestion(plan, withPictures))) return;
  let pictures;
  if (withPictures) {
    wooSetStatus('در حال گرفتن عکس‌های ' + fmt(plan.records.length) + ' کالا از سایت...', 'info');
    try {
      pictures = withStorePictures(plan, await storePictures(plan.added, storeParents(syncState.siteItems)));
    } catch (error) {
      wooSetFailure('گرفتن عکس‌ها ناموفق بود و چیزی به فهرست افزوده نشد: ', error);
      return;
    }
  }
  // The ids are given after the question and the pictures, so that a product another tab added
  // meanwhile keeps its own.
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
  wooSetStatus(addedText(plan, pictures), 'ok');
  renderWooRows();
}
