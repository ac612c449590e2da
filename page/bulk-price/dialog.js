// The bulk price dialog `bulkPriceModal`, opened by the toolbar's "تغییر گروهی قیمت" on exactly
// the products the list shows, and the sub-toolbar's undo of the last group change (a bulk change,
// or prices and stock taken from the store). The preview follows every choice as it is made;
// nothing is written before "اعمال تغییر".
import { onProductsChanged } from '../shared/products.js';
import { shownProducts } from '../shared/shown.js';
import { $, on } from '../shared/dom.js';
import { esc, fmt } from '../shared/format.js';
import { closeOnVeil, hideDialog } from '../shared/dialog.js';
import { messageOf } from '../shared/errors.js';
import { currencyLabel, currencyMultiplier, displayMoney, storedAmount } from '../shared/money.js';
import {
  BULK_DIRECTIONS, BULK_FIELDS, BULK_KINDS, BULK_STEPS, bulkPlan, bulkRule,
} from './plan.js';
import {
  currentRecords, keepGroupUndo, readGroupUndo, undoGroupChange,
} from '../shared/group-undo.js';
import { writeBulkChange } from './write.js';

const NOTHING_CHANGES = 'با این انتخاب‌ها هیچ قیمتی تغییر نمی‌کند.';
const APPLY_REFUSED = 'مرورگر ذخیره تغییر گروهی قیمت را نپذیرفت و هیچ قیمتی تغییر نکرد: ';
const NO_UNDO = 'تغییر گروهی‌ای برای بازگرداندن نیست.';
const UNDO_REFUSED = 'مرورگر ذخیره بازگرداندن را نپذیرفت و هیچ قیمتی تغییر نکرد: ';
const EDITED_KEPT = 'این کالاها پس از تغییر گروهی ویرایش شده‌اند و ویرایش‌شان ماند: ';
const applied = (n) => `قیمت ${fmt(n)} کالا تغییر کرد. برای برگرداندن آن «بازگرداندن آخرین تغییر گروهی» را بزنید.`;
// The undo's question and outcome, by the kind of the last group change: a bulk price change, or
// prices and stock taken from the store in the sync panel.
const UNDO_WORDS = {
  'bulk-price': {
    question: (n) => `آخرین تغییر گروهی قیمت، روی ${fmt(n)} کالا، بازگردانده شود؟`,
    undone: (n) => `قیمت ${fmt(n)} کالا به پیش از آخرین تغییر گروهی بازگشت.`,
  },
  sync: {
    question: (n) => `آخرین گرفتن قیمت و موجودی از سایت، روی ${fmt(n)} کالا، بازگردانده شود؟`,
    undone: (n) => `قیمت و موجودی ${fmt(n)} کالا به پیش از آخرین گرفتن از سایت بازگشت.`,
  },
};

/** The ids of the products the dialog works on, as the list showed them when it was opened. */
let shownIds = [];
/** True while a change or an undo is being written, so a second click does not write it twice. */
let writing = false;

/** Fills the dialog's fixed choices and wires its controls and the two toolbar buttons. */
export function wireBulkPrice() {
  $('bulkFields').innerHTML = BULK_FIELDS.map(({ key, label }) =>
    `<label><input type="checkbox" value="${key}"${key === 'price' ? ' checked' : ''}>${esc(label)}</label>`).join('');
  $('bulkKind').replaceChildren(...BULK_KINDS.map(({ kind, label }) => new Option(label, kind)));
  $('bulkDirection').replaceChildren(...BULK_DIRECTIONS.map(({ direction, label }) => new Option(label, direction)));
  $('bulkDirection').value = 'nearest';
  on('bulkForm', 'input', showPreview);
  on('bulkApply', 'click', applyBulkChange);
  on('bulkCancel', 'click', closeBulkPrice);
  closeOnVeil('bulkPriceModal', closeBulkPrice);
  on('bulkPriceOpen', 'click', openBulkPrice);
  on('bulkPriceUndo', 'click', undoLastGroupChange);
  // Erasing every product leaves nothing to undo.
  onProductsChanged(({ source }) => {
    if (source === 'erase') keepGroupUndo(null);
  });
}

/** Opens the dialog on the products the list shows now, their count in its title. */
function openBulkPrice() {
  shownIds = shownProducts().map((p) => p.id);
  $('bulkPriceTitle').textContent = `تغییر گروهی قیمت — ${fmt(shownIds.length)} کالای نمایش‌داده‌شده در فهرست`;
  const step = $('bulkStep').value;
  $('bulkStep').replaceChildren(...BULK_STEPS.map((n) =>
    new Option(n ? `به ${fmt(n)} ${currencyLabel()}` : 'بدون گرد کردن', String(n))));
  $('bulkStep').value = step || '0';
  $('bulkPriceModal').classList.add('show');
  showPreview();
  $('bulkValue').focus();
}

/** Hides the dialog; its choices stay for the next opening. */
function closeBulkPrice() {
  hideDialog('bulkPriceModal');
}

/** The dialog's choices as the arithmetic reads them, or the reason there is no rule. */
function currentRule() {
  return bulkRule({
    fields: [...$('bulkFields').querySelectorAll('input:checked')].map((box) => box.value),
    kind: $('bulkKind').value,
    value: $('bulkValue').value,
    multiplier: currencyMultiplier(),
    step: Number($('bulkStep').value),
    direction: $('bulkDirection').value,
    keepZero: $('bulkKeepZero').checked,
  });
}

/** The products the dialog works on, as they are now (a product deleted meanwhile is left out). */
function chosenProducts() {
  return currentRecords(shownIds).filter(Boolean);
}

/** Redraws the counts and the table of changed products for the current choices. */
function showPreview() {
  const percent = BULK_KINDS.find((k) => k.kind === $('bulkKind').value).percent;
  $('bulkValueUnit').textContent = percent ? 'درصد' : currencyLabel();
  const made = currentRule();
  $('bulkApply').disabled = Boolean(made.error);
  if (made.error) {
    $('bulkSummary').innerHTML = `<span class="bulk-error">${esc(made.error)}</span>`;
    $('bulkPreview').innerHTML = '';
    return;
  }
  const { fields } = made.rule;
  const plan = bulkPlan(chosenProducts(), made.rule);
  const count = (caption, n, id) => `<span>${caption}: <b id="${id}">${fmt(n)}</b></span>`;
  $('bulkSummary').innerHTML = [
    count('تغییر می‌کند', plan.changes.length, 'bulkChanged'),
    count('بدون تغییر', plan.unchanged, 'bulkUnchanged'),
    count('قیمت صفر، دست‌نخورده', plan.leftAtZero, 'bulkZero'),
    count('منفی می‌شد و صفر شد', plan.clamped, 'bulkClamped'),
  ].join('');
  const head = fields.map((key) => `<th>${esc(BULK_FIELDS.find((f) => f.key === key).label)}</th>`).join('');
  const cell = (old, next) => (storedAmount(old) === next
    ? displayMoney(old)
    : `${displayMoney(old)} <span class="bulk-arrow">←</span> <b>${displayMoney(next)}</b>`);
  const rows = plan.changes.map(({ product, prices }) => `<tr><td class="name">${esc(product.name)}</td>`
    + fields.map((key) => `<td>${cell(product[key], prices[key])}</td>`).join('') + '</tr>').join('');
  $('bulkPreview').style.setProperty('--prices', String(fields.length));
  $('bulkPreview').innerHTML = `<thead><tr><th class="name">کالا</th>${head}</tr></thead><tbody>${rows}</tbody>`;
}

/**
 * Runs one write at a time, so a second click does not write twice; a refusal is said in Persian
 * after `refused`.
 * @param {() => Promise<*>} work
 * @param {string} refused
 * @returns {Promise<{done: boolean, result?: *}>}
 */
async function writeOnce(work, refused) {
  if (writing) return { done: false };
  writing = true;
  let result;
  try {
    result = await work();
  } catch (error) {
    alert(refused + messageOf(error));
    return { done: false };
  } finally {
    writing = false;
  }
  return { done: true, result };
}

/** Writes the previewed change in one transaction and closes the dialog; says so when refused. */
async function applyBulkChange() {
  const made = currentRule();
  if (made.error) {
    alert(made.error);
    return;
  }
  const { changes } = bulkPlan(chosenProducts(), made.rule);
  if (!changes.length) {
    alert(NOTHING_CHANGES);
    return;
  }
  const { done } = await writeOnce(() => writeBulkChange(changes, new Date().toISOString()), APPLY_REFUSED);
  if (!done) return;
  closeBulkPrice();
  alert(applied(changes.length));
}

/**
 * Asks with the count, then puts back the values from before the last group change of the list:
 * a bulk price change, or the prices and stock taken from the store.
 */
async function undoLastGroupChange() {
  const undo = readGroupUndo();
  if (!undo) {
    alert(NO_UNDO);
    return;
  }
  const words = UNDO_WORDS[undo.kind] ?? UNDO_WORDS['bulk-price'];
  if (!confirm(words.question(undo.entries.length))) return;
  const { done, result } = await writeOnce(() => undoGroupChange(undo, 'bulk-price'), UNDO_REFUSED);
  if (!done) return;
  const kept = result.edited.length ? `\n${EDITED_KEPT}${result.edited.join('، ')}` : '';
  alert(words.undone(result.restored) + kept);
}
