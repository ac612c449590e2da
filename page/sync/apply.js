// What the ticked rows of the review do, each after a confirmation: the matched rows push the
// list's price and stock to the store, or take the store's into the list where they are turned
// that way; the rows the store lacks become its drafts.
import { $ } from '../shared/dom.js';
import { fmt } from '../shared/format.js';
import { allProducts } from '../shared/products.js';
import { writeGroupChange } from '../shared/group-undo.js';
import { messageOf } from '../shared/errors.js';
import { wooStorePost, wooSetFailure, wooSetStatus } from './api.js';
import { syncState } from './state.js';
import { keepStoreSales } from './keep-sales.js';
import { followUpdate } from './after-update.js';
import { followTake, takePlan } from './store-values.js';
import { updateItem, draftItem, draftPreview } from './items.js';
import { rowId } from './tables.js';
import { applyQuestion, draftsQuestion, takenText } from './questions.js';
import { pushStatus, showPushResults } from './results.js';
import { refreshLastPush } from './undo.js';
import { matchWooProducts, renderWooMatchedTable, renderWooRows, saleSource } from './review.js';

/**
 * The match records of these boxes, in their order.
 * @param {Element[]} boxes
 * @returns {object[]}
 */
function recordsOf(boxes) {
  return boxes.map((box) => syncState.records.find((x) => rowId(x) === box.dataset.id)).filter(Boolean);
}

/**
 * The match records of the ticked boxes of a class, in table order.
 * @param {string} className
 * @returns {object[]}
 */
function tickedRecords(className) {
  return recordsOf([...$('wooResults').querySelectorAll(`input.${className}:checked`)]);
}

/**
 * Whether the ticked box's row goes «سایت ← فهرست»: the store's values taken into the list.
 * @param {Element} box
 */
const takesFromStore = (box) => box.parentElement.querySelector('select.woo-direction')?.value === 'take';

/**
 * Applies the ticked matched rows after one confirmation that names both directions: the rows
 * «سایت ← فهرست» take the store's price and stock into the list first, in one write, all or none
 * (refused, nothing is pushed either); then the rows «فهرست ← سایت» push the list's price and
 * stock to their store items.
 */
export async function applySelectedWooChanges() {
  const source = saleSource();
  const keepSales = keepStoreSales();
  const boxes = [...$('wooResults').querySelectorAll('input.woo-update-check:checked')];
  const ticked = (take) => recordsOf(boxes.filter((box) => takesFromStore(box) === take));
  const pushes = ticked(false);
  const takes = ticked(true);
  const items = pushes.map((x) => updateItem(x, source, keepSales));
  if (items.length === 0 && takes.length === 0) {
    wooSetStatus('هیچ محصول تطبیق‌شده‌ای برای به‌روزرسانی انتخاب نشده است.', 'err');
    return;
  }
  const now = new Date().toISOString();
  const taking = takes.length > 0 ? takePlan(takes, allProducts(), { source, keepSales, now }) : null;
  if (!confirm(applyQuestion(items, taking))) return;
  const taken = taking && await takeIntoList(taking, now);
  if (taken === false) return;
  if (items.length === 0) {
    wooSetStatus(taken, 'ok');
    redrawReview();
    return;
  }
  const before = taken ? taken + ' ' : '';
  wooSetStatus('در حال به‌روزرسانی ' + fmt(items.length) + ' محصول...', 'info');
  try {
    const reply = await wooStorePost('/woo/update', { items });
    const { text, kind } = pushStatus('به‌روزرسانی تمام شد: ', reply);
    wooSetStatus(before + text, kind);
    showPushResults(items, reply);
    followUpdate(pushes, items, reply.details);
    redrawReview();
  } catch (error) {
    wooSetFailure(before + 'خطا در اعمال تغییرات: ', error);
    if (taken) redrawReview();
  }
  await refreshLastPush();
}

/**
 * Writes the store's values into the list as one group change, which the list's undo of its last
 * group change takes back, and follows them into the review's records.
 * @param {ReturnType<typeof takePlan>} taking
 * @param {string} now
 * @returns {Promise<string|false>} the status line's sentence; false when the browser refused the
 *   write, said on the status line
 */
async function takeIntoList(taking, now) {
  if (taking.changes.length > 0) {
    try {
      await writeGroupChange(taking.changes, { kind: 'sync', source: 'sync', now });
    } catch (error) {
      wooSetStatus('مرورگر ذخیرهٔ فهرست را نپذیرفت؛ نه فهرست تغییر کرد و نه سایت: ' + messageOf(error), 'err');
      return false;
    }
    followTake(taking.changes);
  }
  return takenText(taking);
}

/** Redraws both tables of the review after its records changed. */
function redrawReview() {
  renderWooMatchedTable();
  renderWooRows();
}

/** Creates draft products for the ticked rows the store lacks, after a confirmation with a preview; then matches again. */
export async function createSelectedDrafts() {
  const source = saleSource();
  const records = tickedRecords('woo-draft-check');
  if (records.length === 0) {
    wooSetStatus('هیچ کالای فقط در Sarvel برای ایجاد پیش‌نویس انتخاب نشده است.', 'err');
    return;
  }
  // A product without SKU could never be matched to its draft: it is not sent.
  const items = records.map((x) => draftItem(x, source)).filter((item) => item.sku);
  if (!confirm(draftsQuestion(items, draftPreview(items, fmt), syncState.skippedGroups))) return;
  wooSetStatus('در حال ایجاد ' + fmt(items.length) + ' پیش‌نویس...', 'info');
  try {
    const reply = await wooStorePost('/woo/create-drafts', { items });
    const { text, kind } = pushStatus('ایجاد پیش‌نویس‌ها تمام شد: ', reply);
    wooSetStatus(text, kind);
    showPushResults(items, reply);
    if (Number(reply.success) > 0) await matchWooProducts(false, { text, kind });
  } catch (error) {
    wooSetFailure('خطا در ایجاد پیش‌نویس: ', error);
  }
  await refreshLastPush();
}
