// The list's own editors: price and site price saved with Enter (the focus then moves down the
// column), the status saved on change, the description saved 450 ms after the last keystroke.
// Rows are drawn and reused by body.js, so the handlers sit once on the table body. A row edit
// is announced as such: the row already shows it, and the list is not redrawn for it (the status
// redraws it, so that a status filter drops the row).
import { findProduct, putProducts } from '../shared/products.js';
import { AVAILABLE } from '../shared/status.js';
import { $ } from '../shared/dom.js';
import { apply } from './list.js';
import { currencyMultiplier, displayMoney, formatPriceOnInput } from '../shared/money.js';
import { messageOf } from '../shared/errors.js';
import { inlineAmount, setInlinePrice, setInlineSitePrice, setInlineStatus } from './inline-rules.js';
import { descriptionDraft, dropDescriptionDraft, keepDescriptionDraft } from './description-drafts.js';

const FLASH_MS = 700;
const DESCRIPTION_DELAY_MS = 450;
const DESCRIPTION_FLASH_MS = 900;
const DESCRIPTION_REFUSED = 'خطا در ذخیره توضیحات: ';
const PRICE_REFUSED = 'ذخیره قیمت انجام نشد و مقدار قبلی برگردانده شد: ';
const STATUS_REFUSED = 'ذخیره وضعیت انجام نشد و وضعیت قبلی برگردانده شد: ';

/** @type {Map<*, number>} each product's pending description save */
const descriptionTimers = new Map();


function flash(element, ms) {
  element.classList.add('saved');
  setTimeout(() => element.classList.remove('saved'), ms);
}

/**
 * Writes a row's edit, stamped, or only stamps when the edit changed nothing. A refused write
 * redraws the list, which then shows what the store holds, and says so.
 * @param {object|null} record the changed copy of a product, null when nothing changed
 * @param {string} refused
 * @param {() => void} [settled] runs once the store has answered, before anything is redrawn
 * @returns {Promise<boolean>} whether the store took it
 */
async function write(record, refused, settled = () => {}) {
  try {
    await putProducts(record ? [record] : [], { source: 'row', stamp: true });
  } catch (error) {
    settled();
    apply();
    alert(refused + messageOf(error));
    return false;
  }
  settled();
  return true;
}

/** Gives the focus to the same field of the next row, when there is one, scrolling only as needed. */
function advance(input, className) {
  const fields = [...document.querySelectorAll(`input.${className}`)];
  const next = fields[fields.indexOf(input) + 1];
  if (!fields.includes(input) || !next) return;
  queueMicrotask(() => {
    next.focus({ preventScroll: true });
    next.select();
    next.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  });
}

async function saveAmount(id, input, key, setAmount, className) {
  const product = findProduct(id);
  if (!product) return;
  const record = { ...product };
  const amount = inlineAmount(input.value, record[key], currencyMultiplier(), displayMoney);
  if (!(await write(setAmount(record, amount, new Date()) ? record : null, PRICE_REFUSED))) return;
  input.value = displayMoney(record[key]);
  flash(input, FLASH_MS);
  advance(input, className);
}

/**
 * Saves the price typed in a row (Enter), then moves to the next row's price.
 * @param {*} id
 * @param {HTMLInputElement} input
 */
export function inlinePriceSave(id, input) {
  return saveAmount(id, input, 'price', setInlinePrice, 'inline-price');
}

/**
 * Saves the site price typed in a row (Enter), then moves to the next row's site price.
 * @param {*} id
 * @param {HTMLInputElement} input
 */
export function inlineSitePriceSave(id, input) {
  return saveAmount(id, input, 'sitePrice', setInlineSitePrice, 'inline-site-price');
}

/**
 * Saves the status chosen in a row and refreshes the list, so a status filter drops the row.
 * @param {*} id
 * @param {HTMLSelectElement} select
 */
export async function inlineStatusSave(id, select) {
  const product = findProduct(id);
  if (!product) return;
  const record = { ...product };
  if (!(await write(setInlineStatus(record, select.value, new Date()) ? record : null, STATUS_REFUSED))) return;
  select.classList.toggle('ok', record.status === AVAILABLE);
  select.classList.toggle('no', record.status !== AVAILABLE);
  apply();
}

/**
 * Keeps the typed description as the row's draft, as typed, and writes it 450 ms after the last
 * keystroke for this product. A refused write drops the draft: the row shows the stored one.
 * @param {*} id
 * @param {HTMLTextAreaElement} area
 */
export function queueDescriptionSave(id, area) {
  const product = findProduct(id);
  if (!product) return;
  clearTimeout(descriptionTimers.get(product.id));
  keepDescriptionDraft(product.id, area.value);
  descriptionTimers.set(product.id, setTimeout(() => saveDescription(product, area), DESCRIPTION_DELAY_MS));
}

/**
 * Writes a product's draft, onto the product as it is now: the store may have been read again
 * meanwhile (another tab wrote).
 * @param {import('../shared/products.js').Product} typedOn the product when it was last typed in
 * @param {HTMLTextAreaElement} area
 */
async function saveDescription(typedOn, area) {
  const { id } = typedOn;
  descriptionTimers.delete(id);
  const text = descriptionDraft(id);
  const record = { ...(findProduct(id) ?? typedOn), description: text, updatedAt: new Date().toISOString() };
  if (await write(record, DESCRIPTION_REFUSED, () => dropDescriptionDraft(id, text))) flash(area, DESCRIPTION_FLASH_MS);
}

const PRICE_SAVES = { 'inline-price': inlinePriceSave, 'inline-site-price': inlineSitePriceSave };
const priceSave = (target) => Object.entries(PRICE_SAVES).find(([name]) => target.classList?.contains(name))?.[1];

/** Puts the editors' handlers on the table body, once: rows come and go, the body stays. */
export function wireInlineEditors() {
  const tbody = $('tbody');
  tbody.addEventListener('focusin', (event) => {
    if (priceSave(event.target)) event.target.select();
  });
  tbody.addEventListener('input', (event) => {
    const { target } = event;
    if (priceSave(target)) formatPriceOnInput(event);
    else if (target.classList.contains('inline-desc')) queueDescriptionSave(target.dataset.id, target);
  });
  tbody.addEventListener('change', (event) => {
    if (event.target.classList.contains('inline-status')) inlineStatusSave(event.target.dataset.id, event.target);
  });
  tbody.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter') return;
    const { target } = event;
    const save = priceSave(target);
    if (save) {
      event.preventDefault();
      save(target.dataset.id, target);
    } else if (target.classList.contains('inline-status')) {
      event.preventDefault();
      inlineStatusSave(target.dataset.id, target);
      target.blur();
    }
  });
}
