// The list's own editors: price and site price saved with Enter (the focus then moves down the
// column), the status saved on change, the description saved 450 ms after the last keystroke.
// Rows are drawn and reused by body.js, so the handlers sit once on the table body.
import { findProduct, restoreRecord } from '../shared/products.js';
import { AVAILABLE } from '../shared/status.js';
import { $ } from '../shared/dom.js';
import { saveOne } from '../shared/store.js';
import { setStamp } from '../shared/stamp.js';
import { apply } from './list.js';
import { currencyMultiplier, displayMoney, formatPriceOnInput } from '../shared/money.js';
import { messageOf } from '../shared/errors.js';
import { inlineAmount, setInlinePrice, setInlineSitePrice, setInlineStatus } from './inline-rules.js';

const FLASH_MS = 700;
const DESCRIPTION_DELAY_MS = 450;
const DESCRIPTION_FLASH_MS = 900;
const DESCRIPTION_REFUSED = 'خطا در ذخیره توضیحات: ';
const PRICE_REFUSED = 'ذخیره قیمت انجام نشد و مقدار قبلی برگردانده شد: ';
const STATUS_REFUSED = 'ذخیره وضعیت انجام نشد و وضعیت قبلی برگردانده شد: ';

/** @type {Map<number, {timer: number, before: object, text: string}>} each product's pending description save */
const descriptionTimers = new Map();


function flash(element, ms) {
  element.classList.add('saved');
  setTimeout(() => element.classList.remove('saved'), ms);
}

/**
 * Writes a changed record; a refused write puts the record back, redraws and says so.
 * @returns {Promise<boolean>} whether the store holds the record as it is now
 */
async function write(record, before, refused) {
  try {
    await saveOne(record);
    return true;
  } catch (error) {
    restoreRecord(record, before);
    apply();
    alert(refused + messageOf(error));
    return false;
  }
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
  const record = findProduct(id);
  if (!record) return;
  const before = { ...record };
  const amount = inlineAmount(input.value, record[key], currencyMultiplier(), displayMoney);
  if (setAmount(record, amount, new Date()) && !(await write(record, before, PRICE_REFUSED))) return;
  input.value = displayMoney(record[key]);
  setStamp();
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
  const record = findProduct(id);
  if (!record) return;
  const before = { ...record };
  if (setInlineStatus(record, select.value, new Date()) && !(await write(record, before, STATUS_REFUSED))) return;
  select.classList.toggle('ok', record.status === AVAILABLE);
  select.classList.toggle('no', record.status !== AVAILABLE);
  setStamp();
  apply();
}

/**
 * Puts the typed description on the record at once, as typed, and writes it 450 ms after the last
 * keystroke for this product. A refused write puts back the description the store holds.
 * @param {*} id
 * @param {HTMLTextAreaElement} area
 */
export function queueDescriptionSave(id, area) {
  let record = findProduct(id);
  if (!record) return;
  const pending = descriptionTimers.get(record.id);
  const before = pending ? pending.before : { ...record };
  if (pending) clearTimeout(pending.timer);
  record.description = area.value;
  const timer = setTimeout(async () => {
    descriptionTimers.delete(record.id);
    // The store may have been read again meanwhile (another tab wrote): save the current record.
    record = findProduct(record.id) ?? record;
    record.description = area.value;
    record.updatedAt = new Date().toISOString();
    try {
      await saveOne(record);
    } catch (error) {
      record.description = before.description;
      if ('updatedAt' in before) record.updatedAt = before.updatedAt; else delete record.updatedAt;
      apply();
      alert(DESCRIPTION_REFUSED + messageOf(error));
      return;
    }
    flash(area, DESCRIPTION_FLASH_MS);
    setStamp();
  }, DESCRIPTION_DELAY_MS);
  descriptionTimers.set(record.id, { timer, before, text: area.value });
}

/** After the store was read again, puts each description still waiting to be saved back on its record. */
export function keepPendingDescriptions() {
  for (const [id, { text }] of descriptionTimers) {
    const record = findProduct(id);
    if (record) record.description = text;
  }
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
