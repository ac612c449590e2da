import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  postedProduct, updateItem, draftItem, draftPreview, filterRows, scanCounts,
} from '../../../../page/sync/items.js';

describe('what the sync panel posts', () => {
  it('posts a product with trimmed SKU, numbers and empty defaults, leaving the purchase price out', () => {
    assert.deepEqual(postedProduct({ id: 3, sku: ' A1 ', price: '1200', purchasePrice: 5, stock: 1, status: 'موجود' }), {
      id: 3, sku: 'A1', name: '', price: 1200, sitePrice: 0, discountPrice: 0, wholesalePrice: 0, consumerPrice: 0,
      status: 'موجود', stock: 1,
    });
  });

  it('updates a variation under its parent and a product alone', () => {
    const x = { id: 1, sku: 'S1', name: 'n', price: 1000, sitePrice: 900, status: 'ناموجود' };
    assert.deepEqual(updateItem({ ...x, woo: { id: 34, parent_id: 12, kind: 'variation' } }), {
      woo_id: 34, parent_id: 12, kind: 'variation', sku: 'S1', name: 'n', regular_price: 100, sale_price: 90, stock_status: 'outofstock',
    });
    const plain = updateItem({ ...x, woo: { id: 7 } });
    assert.equal(plain.parent_id, 0);
    assert.equal(plain.kind, 'product');
  });

  it('asks the store to keep its sale only when the shop chose so and the item brings none', () => {
    const x = { id: 1, sku: 'S1', name: 'n', price: 1000, status: 'موجود', woo: { id: 7, sale_price: '80' } };
    assert.equal(updateItem(x, 'site', true).keep_sale, true);
    assert.equal('keep_sale' in updateItem(x, 'site'), false);
    assert.equal('keep_sale' in updateItem({ ...x, sitePrice: 900 }, 'site', true), false, 'its own sale price goes');
  });

  it('previews five drafts with the price the store will show', () => {
    const drafts = Array.from({ length: 7 }, (_, i) => draftItem({ id: i, sku: `S${i}`, name: `n${i}`, price: 1000, sitePrice: i === 0 ? 900 : 0 }));
    const lines = draftPreview(drafts, String).split('\n');
    assert.equal(lines.length, 5);
    assert.equal(lines[0], 'n0 | SKU: S0 | قیمت ارسالی سایت: 90 تومان');
    assert.equal(lines[1], 'n1 | SKU: S1 | قیمت ارسالی سایت: 100 تومان');
  });
});

describe('filterRows', () => {
  const records = [{ state: 'matched' }, { state: 'not_found' }, { state: 'no_sku' }];
  const site = [
    { sku: 'A1', type: 'simple', kind: 'product' },
    { sku: '', type: 'simple', kind: 'product' },
    { sku: 'V1', type: 'variable', kind: 'product' },
    { sku: 'V1-R', type: 'variation', kind: 'variation' },
  ];
  const products = [{ sku: 'a1' }, { sku: 'V1' }];
  const cases = [
    ['all', records],
    ['sarvel', records],
    ['matched', [records[0]]],
    ['sarvel_only', [records[1], records[2]]],
    ['site', site],
    ['site_only', [site[1], site[3]]],
    ['variable', [site[2], site[3]]],
  ];
  for (const [filter, want] of cases) it(`lists the ${filter} rows`, () => assert.deepEqual(filterRows(filter, records, site, products), want));
});

describe('scanCounts', () => {
  it('counts common, page-only and site-only keys once each', () => {
    const products = [{ sku: 'A-1' }, { sku: 'a-1' }, { sku: 'B2' }, { sku: '' }, {}];
    const site = [{ sku: 'a-۱' }, { sku: 'C3' }, { sku: '' }, { sku: 'c3' }];
    assert.deepEqual(scanCounts(products, site), { common: 1, pageOnly: 1, siteOnly: 1 });
  });
});
