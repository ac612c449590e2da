// Store products and variations as new products of the list: each brings its name as text, its
// SKU, its tomans as rials, its stock word, its address and its first category; and of the ticked
// ones, which are added and which left out. No DOM access.
import { persianDigits } from '../shared/digits.js';
import { skuKey, skuKeys } from '../shared/sku.js';
import { statusOfStock, stockOf } from '../shared/status.js';
import { saleField, storeRials } from './rules.js';
import { siteName, storeParents, storeText } from './store-text.js';

/** The longest name the list takes from the store, in characters; a longer one is cut. */
export const LONGEST_NAME = 200;

// Store types that only gather other products: their variations or members come in instead.
const CONTAINERS = new Set(['variable', 'grouped']);

/**
 * Whether a site item only gathers other products, so that it is never added itself.
 * @param {{kind?: string, type?: unknown}} item
 * @returns {boolean}
 */
export function isContainer(item) {
  return item.kind !== 'variation' && CONTAINERS.has(item.type);
}

/**
 * A name as the list keeps it: white space of every kind (the line breaks of the store's markup
 * too) and control characters made one space, trimmed, and cut with "…" beyond LONGEST_NAME
 * characters, never inside a character.
 * @param {string} text
 * @returns {string}
 */
export function listName(text) {
  const clean = text.replace(/[\s\u0000-\u001f\u007f]+/g, ' ').trim();
  if (clean.length <= LONGEST_NAME) return clean;
  const chars = [...clean];
  return chars.length <= LONGEST_NAME ? clean : chars.slice(0, LONGEST_NAME - 1).join('').trimEnd() + '…';
}

/** The first category the store names, as text; empty when it names none. */
function firstCategory(item) {
  const list = Array.isArray(item?.categories) ? item.categories : [];
  for (const category of list) {
    const name = listName(storeText(category?.name));
    if (name) return name;
  }
  return '';
}

const WEB_ADDRESS = /^https?:\/\/\S+$/i;

/** The item's page, when the store gives a web address for it. */
function address(item) {
  const text = typeof item?.permalink === 'string' ? item.permalink.trim() : '';
  return WEB_ADDRESS.test(text) ? text : '';
}

/** A SKU as text, trimmed; anything but text or a number is none. */
const skuText = (sku) => (typeof sku === 'string' || typeof sku === 'number' ? String(sku).trim() : '');

/**
 * The new list product a store item becomes, without its id. The list price is the store's
 * regular price (its current price when it has no regular one); its sale price, when below that,
 * goes to the page price the shop sends as the sale price. A variation takes the category and,
 * lacking one of its own, the address of its product.
 * @param {object} item a site item
 * @param {Map<number, object>} parents the store's products by id (see storeParents)
 * @param {{source?: string, now: string}} how the shop's sale-price choice; the ISO time of the change
 * @returns {{record: object, unreadable: boolean}} unreadable: a price of the store was no amount
 */
export function listProduct(item, parents, { source, now }) {
  const parent = item.kind === 'variation' ? parents.get(Number(item.parent_id)) : undefined;
  const regular = storeRials(item.regular_price);
  const sale = storeRials(item.sale_price);
  const price = regular || storeRials(item.price) || 0;
  const record = {
    sku: skuText(item.sku),
    name: listName(siteName(item, parents)) || `کالای سایت ${persianDigits(String(item.id ?? ''))}`,
    description: '',
    category: firstCategory(parent ?? item),
    price,
    discountPrice: 0,
    sitePrice: 0,
    purchasePrice: 0,
    wholesalePrice: 0,
    consumerPrice: 0,
    status: statusOfStock(item.stock_status),
    url: address(item) || address(parent),
    imageName: '',
    imageData: '',
    isNew: true,
    updatedAt: now,
  };
  record.stock = stockOf(record.status);
  const field = saleField(source);
  if (field && sale > 0 && sale < price) record[field] = sale;
  return { record, unreadable: regular === null || sale === null };
}

/**
 * What adding the ticked store items does, without ids yet: the new products in table order with
 * the items they come from, the categories the list lacks, and the names of those left out or to
 * be checked. An item whose SKU
 * the list holds, or an earlier ticked item held, is left out; one that only gathers others too.
 * @param {object[]} ticked site items
 * @param {object[]} all every site item of the scan
 * @param {object[]} products the list
 * @param {{known: string[], source?: string, now: string}} how known: the list's categories
 * @returns {{records: object[], added: object[], categories: string[], variations: number,
 *   withoutSku: number, inList: string[], repeated: string[], unreadable: string[]}}
 */
export function additionPlan(ticked, all, products, { known, source, now }) {
  const parents = storeParents(all);
  const listed = skuKeys(products);
  const seen = new Set();
  const categories = new Set(known);
  const plan = {
    records: [], added: [], categories: [], variations: 0, withoutSku: 0, inList: [], repeated: [], unreadable: [],
  };
  for (const item of ticked) {
    if (isContainer(item)) continue;
    const { record, unreadable } = listProduct(item, parents, { source, now });
    const key = skuKey(record.sku);
    if (listed.has(key)) {
      plan.inList.push(record.name);
      continue;
    }
    if (seen.has(key)) {
      plan.repeated.push(record.name);
      continue;
    }
    if (key) seen.add(key);
    else plan.withoutSku += 1;
    if (unreadable) plan.unreadable.push(record.name);
    if (item.kind === 'variation') plan.variations += 1;
    if (record.category && !categories.has(record.category)) {
      categories.add(record.category);
      plan.categories.push(record.category);
    }
    plan.records.push(record);
    plan.added.push(item);
  }
  return plan;
}

/**
 * The new products with their ids, one after another from `first`, the id leading.
 * @param {object[]} records
 * @param {number} first
 * @returns {object[]}
 */
export function withIds(records, first) {
  return records.map((record, i) => ({ id: first + i, ...record }));
}
