import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { skuKey } from '../../../../page/shared/sku.js';
import { SKU_CASES } from '../../fixtures/sku-cases.mjs';

describe('skuKey', () => {
  for (const { name, sku, key } of SKU_CASES) it(`keys ${name} as the server does`, () => assert.equal(skuKey(sku), key));

  const cases = [
    ['  AB–۱۲ ', 'ab-12'],
    ['٣', '3'],
    ['۳', '3'],
    ['a\u2212b\u2014c', 'a-b-c'],
    [0, ''],
    [null, ''],
    [123, '123'],
  ];
  for (const [value, want] of cases) it(`keys ${JSON.stringify(value)}`, () => assert.equal(skuKey(value), want));
});
