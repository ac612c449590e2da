// What the sync panel posts to the local server, what a full scan counts, and which rows each view
// of the result table lists. No DOM access.
import { storedAmount } from '../shared/money.js';
import { sarvelStockForSite } from '../shared/status.js';
import { sarvelWooPrices } from './rules.js';
import { skuKey, skuKeys } from '../shared/sku.js';

/**
 * A page product as the match posts it.
 * @param {object} p
 * @returns {object}
 */
export function postedProduct(p) {
  return {
    id: p.id,
    sku: String(p.sku ?? '').trim(),
    name: p.name ?? '',
    price: storedAmount(p.price),
    sitePrice: storedAmount(p.sitePrice),
    discountPrice: storedAmount(p.discountPrice),
    wholesalePrice: storedAmount(p.wholesalePrice),
    consumerPrice: storedAmount(p.consumerPrice),
    status: p.status ?? '',
    stock: storedAmount(p.stock),
  };
}

/**
 * The update of a matched record's store item.
 * @param {object} x a match record with `woo`
 * @param {string} [source] the shop's sale-price choice
 * @param {boolean} [keepSales] without a sale price of its own, the item leaves the store's sale
 * @returns {object}
 */
export function updateItem(x, source, keepSales = false) {
  const w = x.woo ?? {};
  const { regular, sale } = sarvelWooPrices(x, source);
  const item = {
    woo_id: Number(w.id),
    parent_id: Number(w.parent_id || 0),
    kind: w.kind || 'product',
    sku: x.sku,
    name: x.name,
    regular_price: regular,
    sale_price: sale,
    stock_status: sarvelStockForSite(x.status),
  };
  // The store's values as the review showed them, so the server writes nothing the store changed since.
  for (const key of ['regular_price', 'sale_price', 'stock_status']) {
    if (typeof w[key] === 'string') item['site_' + key] = w[key];
  }
  if (keepSales && sale === 0) item.keep_sale = true;
  return item;
}

/**
 * The draft product for a record the store lacks.
 * @param {object} x
 * @param {string} [source]
 * @returns {object}
 */
export function draftItem(x, source) {
  const { regular, sale } = sarvelWooPrices(x, source);
  return {
    local_id: x.id,
    sku: x.sku,
    name: x.name,
    regular_price: regular,
    sale_price: sale,
    stock_status: sarvelStockForSite(x.status),
  };
}

/**
 * The preview of drafts in the confirmation: the first five, one line each.
 * @param {object[]} drafts
 * @param {(n: number) => string} fmt
 * @returns {string}
 */
export function draftPreview(drafts, fmt) {
  return drafts
    .slice(0, 5)
    .map((d) => `${d.name} | SKU: ${d.sku} | قیمت ارسالی سایت: ${fmt(d.sale_price > 0 ? d.sale_price : d.regular_price)} تومان`)
    .join('\n');
}

/** The filters of the result table: which view each draws. */
export const SITE_VIEWS = new Set(['site', 'site_only', 'variable']);

/**
 * The rows a filter lists: match records for the match views, site items for the site views.
 * @param {string} filter
 * @param {object[]} records the last match records
 * @param {object[]} siteItems the last scanned site items
 * @param {object[]} products the page's products
 * @returns {object[]}
 */
export function filterRows(filter, records, siteItems, products) {
  switch (filter) {
    case 'site':
      return siteItems;
    case 'site_only': {
      const page = skuKeys(products);
      return siteItems.filter((s) => !page.has(skuKey(s.sku)));
    }
    case 'variable':
      return siteItems.filter((s) => s.type === 'variable' || s.kind === 'variation');
    case 'matched':
      return records.filter((x) => x.state === 'matched');
    case 'sarvel_only':
      return records.filter((x) => x.state !== 'matched');
    default:
      return records;
  }
}

/**
 * What a full scan shows: keys on both sides, only in the page, only in the store; equal keys
 * count once.
 * @param {object[]} products
 * @param {object[]} siteItems
 * @returns {{common: number, pageOnly: number, siteOnly: number}}
 */
export function scanCounts(products, siteItems) {
  const page = skuKeys(products);
  const site = skuKeys(siteItems);
  let common = 0;
  for (const key of page) if (site.has(key)) common += 1;
  return { common, pageOnly: page.size - common, siteOnly: site.size - common };
}
