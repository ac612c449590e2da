// Bulk price change: the arithmetic of raising, lowering or setting chosen prices of many products
// at once, and the plan of what that changes. Pure: no DOM, so Node tests import it.
// Every amount is whole rials. Percentages and typed amounts are read as exact decimals (BigInt),
// so 12.5 % of an odd amount is rounded once, to the nearest rial, before the chosen rounding.
import { storedAmount } from '../shared/money.js';
import { asciiDigits } from '../shared/digits.js';
import { PRICE_MARKING, markPriceChange } from '../shared/price-marks.js';

/** The prices a bulk change may touch, in the dialog's order; `price` is chosen by default. */
export const BULK_FIELDS = [
  { key: 'price', label: 'قیمت فروش' },
  { key: 'sitePrice', label: 'قیمت سایت' },
  { key: 'discountPrice', label: 'قیمت تخفیف‌دار' },
  { key: 'wholesalePrice', label: 'قیمت همکاری' },
  { key: 'consumerPrice', label: 'قیمت مصرف‌کننده' },
  { key: 'purchasePrice', label: 'قیمت خرید' },
];

/** The kinds of change, in the dialog's order. */
export const BULK_KINDS = [
  { kind: 'percentUp', label: 'افزایش درصدی', percent: true },
  { kind: 'percentDown', label: 'کاهش درصدی', percent: true },
  { kind: 'amountUp', label: 'افزایش به مبلغ', percent: false },
  { kind: 'amountDown', label: 'کاهش به مبلغ', percent: false },
  { kind: 'set', label: 'تعیین مبلغ ثابت', percent: false },
];

/** Rounding steps in the shown unit (0: none) and directions. */
export const BULK_STEPS = [0, 100, 1000, 10000];
export const BULK_DIRECTIONS = [
  { direction: 'up', label: 'رو به بالا' },
  { direction: 'down', label: 'رو به پایین' },
  { direction: 'nearest', label: 'نزدیک‌ترین' },
];

export const NO_FIELD = 'دست‌کم یک قیمت را انتخاب کنید.';
export const BAD_PERCENT = 'درصد تغییر را به‌صورت عدد وارد کنید؛ مثلاً ۱۲٫۵';
export const BAD_AMOUNT = 'مبلغ را به‌صورت عدد وارد کنید؛ مثلاً ۵۰۰۰۰';
export const UNCLEAR_COMMA = 'معلوم نیست ویرگول این عدد جداکنندهٔ هزارگان است یا ممیز؛ ممیز را با «٫» یا «.» بنویسید (مثلاً ۱۲٫۵) و هزارگان را سه‌رقمی جدا کنید (مثلاً ۱٬۰۰۰٬۰۰۰).';
export const TOO_LOW = 'کاهش ۱۰۰ درصد یا بیشتر همهٔ قیمت‌ها را صفر می‌کند؛ درصدی کمتر از ۱۰۰ وارد کنید.';
export const TOO_HIGH = 'افزایش بیش از ۱٬۰۰۰ درصد پذیرفته نیست؛ درصد را بررسی کنید.';

// The largest percentages each kind takes: a decrease of 100 % sets every price to 0, and an
// increase beyond ten times is a typing slip far more often than an intent.
const MAX_DOWN = 100n;
const MAX_UP = 1000n;

const COMMAS = /[,،]/;

/** Typed text with ASCII digits, without "٬", spaces and percent signs. */
const cleaned = (text) => asciiDigits(String(text ?? '')).replace(/[٬\s%٪]/g, '');

/**
 * The typed text with its commas read. Commas that group the whole part in threes are
 * dropped; a lone comma between digits that cannot be such a group ("12,5", "1234,5") is the
 * decimal mark; any other comma could be either, and the text is refused.
 * @param {string} text digits already ASCII, spaces and percent signs gone
 * @returns {string|null} the text without commas, or null when a comma is unclear
 */
function readCommas(text) {
  if (!COMMAS.test(text)) return text;
  const parts = text.split(COMMAS);
  const last = parts.at(-1);
  const grouped = /^\d{1,3}$/.test(parts[0]) && parts.slice(1, -1).every((p) => /^\d{3}$/.test(p))
    && /^\d{3}(?:[.٫/]\d*)?$/.test(last);
  if (grouped) return parts.join('');
  if (parts.length === 2 && /^\d+$/.test(parts[0]) && /^\d+$/.test(last)) return `${parts[0]}.${last}`;
  return null;
}

/**
 * A typed non-negative decimal as an exact fraction. Persian and Arabic-Indic digits count; "٬",
 * spaces and a percent sign are dropped; commas are read by `readCommas`; the decimal mark is
 * ".", "٫" or "/".
 * @param {*} text
 * @returns {{units: bigint, scale: bigint}|null} the number is units / scale; null when the text
 *   is empty or no plain decimal
 */
export function readDecimal(text) {
  const t = readCommas(cleaned(text))?.replace(/[٫/]/, '.');
  if (t == null) return null;
  const m = /^(\d*)(?:\.(\d*))?$/.exec(t);
  if (!m || !(m[1] || m[2])) return null;
  const fraction = m[2] ?? '';
  return { units: BigInt((m[1] || '0') + fraction), scale: 10n ** BigInt(fraction.length) };
}

/** n / d rounded to the nearest whole number, a half away from zero; d > 0. */
function roundDivide(n, d) {
  const q = (2n * (n < 0n ? -n : n) + d) / (2n * d);
  return n < 0n ? -q : q;
}

/**
 * A whole amount rounded to a multiple of `step`.
 * @param {number} rials a whole number, 0 or more
 * @param {number} step rials; 0 leaves the amount as it is
 * @param {'up'|'down'|'nearest'} direction nearest takes a half upwards
 * @returns {number}
 */
export function roundToStep(rials, step, direction) {
  if (!step) return rials;
  const rest = rials % step;
  if (!rest) return rials;
  const down = rials - rest;
  if (direction === 'down') return down;
  if (direction === 'up' || 2 * rest >= step) return down + step;
  return down;
}

/**
 * A bulk change as the arithmetic takes it, read from the dialog's choices.
 * @typedef {object} BulkRule
 * @property {string[]} fields keys of the prices to change
 * @property {string} kind one of BULK_KINDS
 * @property {{units: bigint, scale: bigint}} value percent, or amount in the shown unit
 * @property {number} multiplier rials per shown unit
 * @property {number} step rounding step in the shown unit; 0 for none
 * @property {'up'|'down'|'nearest'} direction
 * @property {boolean} keepZero a price of 0 (no price set) is left as it is
 */

/**
 * The rule of the dialog's choices, or the Persian reason why there is none.
 * @param {{fields: string[], kind: string, value: string, multiplier: number, step: number,
 *   direction: string, keepZero: boolean}} choice the typed value as text
 * @returns {{rule: BulkRule}|{error: string}}
 */
export function bulkRule(choice) {
  if (!choice.fields.length) return { error: NO_FIELD };
  const percent = BULK_KINDS.find((k) => k.kind === choice.kind)?.percent ?? true;
  const value = readDecimal(choice.value);
  if (!value) {
    if (readCommas(cleaned(choice.value)) === null) return { error: UNCLEAR_COMMA };
    return { error: percent ? BAD_PERCENT : BAD_AMOUNT };
  }
  if (choice.kind === 'percentDown' && value.units >= MAX_DOWN * value.scale) return { error: TOO_LOW };
  if (choice.kind === 'percentUp' && value.units > MAX_UP * value.scale) return { error: TOO_HIGH };
  return { rule: { ...choice, value } };
}

/**
 * One price after the change.
 * @param {unknown} old the stored amount; a missing one is 0
 * @param {BulkRule} rule
 * @returns {{rials: number, clamped: boolean, keptZero: boolean}} clamped: the change would have
 *   made it negative and it became 0; keptZero: a zero price left as it is
 */
export function changedPrice(old, rule) {
  const before = Math.round(storedAmount(old));
  if (before === 0 && rule.keepZero) return { rials: 0, clamped: false, keptZero: true };
  const { units, scale } = rule.value;
  const base = BigInt(before);
  const amount = roundDivide(units * BigInt(rule.multiplier), scale);
  const raw = {
    percentUp: () => roundDivide(base * (100n * scale + units), 100n * scale),
    percentDown: () => roundDivide(base * (100n * scale - units), 100n * scale),
    amountUp: () => base + amount,
    amountDown: () => base - amount,
    set: () => amount,
  }[rule.kind]();
  const clamped = raw < 0n;
  const rials = roundToStep(clamped ? 0 : Number(raw), rule.step * rule.multiplier, rule.direction);
  return { rials, clamped, keptZero: false };
}

/**
 * What the rule does to these products, without changing them.
 * @param {import('../shared/products.js').Product[]} products
 * @param {BulkRule} rule
 * @returns {{changes: {product: import('../shared/products.js').Product, prices: Record<string, number>}[],
 *   unchanged: number, leftAtZero: number, clamped: number}} changes: the products with a price
 *   that moves, each with its new amounts of every chosen price; leftAtZero: products not changed
 *   that have a chosen price left at zero; clamped: changed products with a price that would have
 *   gone below zero
 */
export function bulkPlan(products, rule) {
  const plan = { changes: [], unchanged: 0, leftAtZero: 0, clamped: 0 };
  for (const product of products) {
    const prices = {};
    let moved = false;
    let clamped = false;
    let keptZero = false;
    for (const key of rule.fields) {
      const next = changedPrice(product[key], rule);
      prices[key] = next.rials;
      moved ||= next.rials !== storedAmount(product[key]);
      clamped ||= next.clamped;
      keptZero ||= next.keptZero;
    }
    if (moved) {
      plan.changes.push({ product, prices });
      if (clamped) plan.clamped += 1;
    } else if (keptZero) plan.leftAtZero += 1;
    else plan.unchanged += 1;
  }
  return plan;
}

/**
 * The record after one planned change: the moved prices set; a moved selling price keeps the old
 * one in `previousPrice` and gets the price-change tag, as the spreadsheet import marks it; the
 * change time set.
 * @param {import('../shared/products.js').Product} product left as it is
 * @param {Record<string, number>} prices
 * @param {string} now ISO time
 * @returns {import('../shared/products.js').Product} a new record
 */
export function changedRecord(product, prices, now) {
  const record = { ...product };
  for (const [key, rials] of Object.entries(prices)) {
    if (rials !== storedAmount(product[key])) record[key] = rials;
  }
  markPriceChange(record, product.price, PRICE_MARKING.batch);
  record.updatedAt = now;
  return record;
}
