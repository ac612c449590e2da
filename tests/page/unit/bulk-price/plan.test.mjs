import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  BAD_AMOUNT, BAD_PERCENT, NO_FIELD, TOO_HIGH, TOO_LOW, UNCLEAR_COMMA, bulkPlan, bulkRule, changedPrice, changedRecord,
  readDecimal, roundToStep,
} from '../../../../page/bulk-price/plan.js';

const TOMAN = 10;
const RIAL = 1;

/** A rule as the dialog makes it; the defaults are the dialog's own. */
function rule(kind, value, { multiplier = RIAL, step = 0, direction = 'nearest', keepZero = true, fields = ['price'] } = {}) {
  const made = bulkRule({ fields, kind, value, multiplier, step, direction, keepZero });
  assert.ok(made.rule, made.error);
  return made.rule;
}

describe('readDecimal', () => {
  const cases = [
    ['12.5', [125n, 10n]],
    ['۱۲٫۵', [125n, 10n]],
    ['١٢٫٥', [125n, 10n]],
    ['12/5', [125n, 10n]],
    ['12.5 %', [125n, 10n]],
    ['1,000,000', [1000000n, 1n]],
    ['۱٬۰۰۰', [1000n, 1n]],
    ['.5', [5n, 10n]],
    ['5.', [5n, 1n]],
    ['0', [0n, 1n]],
    ['', null],
    ['  ', null],
    ['.', null],
    ['-5', null],
    ['1.2.3', null],
    ['abc', null],
    ['12,5', [125n, 10n]],
    ['۱۲،۵', [125n, 10n]],
    ['1234,56', [123456n, 100n]],
    ['12,500', [12500n, 1n]],
    ['1,000.5', [10005n, 10n]],
    ['12,5,3', null],
    ['1,00,000', null],
    ['12,5.3', null],
    [',5', null],
  ];
  for (const [text, want] of cases) {
    it(`reads ${JSON.stringify(text)}`, () => {
      const got = readDecimal(text);
      assert.deepEqual(got && [got.units, got.scale], want);
    });
  }
});

describe('roundToStep', () => {
  const cases = [
    // [rials, step, direction, want]
    [1388888, 0, 'up', 1388888],
    [1388888, 1000, 'up', 1389000],
    [1388888, 1000, 'down', 1388000],
    [1388888, 1000, 'nearest', 1389000],
    [1388400, 1000, 'nearest', 1388000],
    [1500, 1000, 'nearest', 2000],
    [2000, 1000, 'up', 2000],
    [2000, 1000, 'down', 2000],
    [0, 1000, 'up', 0],
    [1, 100000, 'up', 100000],
    [99999, 100000, 'down', 0],
  ];
  for (const [rials, step, direction, want] of cases) {
    it(`${rials} to ${step} ${direction} is ${want}`, () => assert.equal(roundToStep(rials, step, direction), want));
  }
});

describe('changedPrice', () => {
  const cases = [
    // [case, old rials, kind, typed value, options, want rials, clamped]
    ['12.5 % of an odd amount, to the nearest rial', 1001, 'percentUp', '12.5', {}, 1126, false],
    ['12.5 % of an amount whose result ends in a half rounds it up', 1004, 'percentUp', '12.5', {}, 1130, false],
    ['a tenth off an odd amount', 1005, 'percentDown', '10', {}, 905, false],
    ['Persian digits and decimal mark', 1001, 'percentUp', '۱۲٫۵', {}, 1126, false],
    ['12.5 % up to 1,000 tomans', 1234567, 'percentUp', '12.5', { multiplier: TOMAN, step: 1000, direction: 'up' }, 1390000, false],
    ['12.5 % down to 100 tomans', 1234567, 'percentUp', '12.5', { multiplier: TOMAN, step: 100, direction: 'down' }, 1388000, false],
    ['12.5 % nearest 100 tomans', 1234567, 'percentUp', '12.5', { multiplier: TOMAN, step: 100, direction: 'nearest' }, 1389000, false],
    ['12.5 % up to 10,000 tomans', 1234567, 'percentUp', '12.5', { multiplier: TOMAN, step: 10000, direction: 'up' }, 1400000, false],
    ['12.5 % up to 100 rials', 1234567, 'percentUp', '12.5', { step: 100, direction: 'up' }, 1388900, false],
    ['12.5 % down to 1,000 rials', 1234567, 'percentUp', '12.5', { step: 1000, direction: 'down' }, 1388000, false],
    ['12.5 % nearest 10,000 rials', 1234567, 'percentUp', '12.5', { step: 10000, direction: 'nearest' }, 1390000, false],
    ['an amount in tomans', 50000, 'amountUp', '2,500', { multiplier: TOMAN }, 75000, false],
    ['an amount in rials', 50000, 'amountDown', '2500', {}, 47500, false],
    ['a decrease below zero gives 0', 3000, 'amountDown', '500', { multiplier: TOMAN }, 0, true],
    ['a clamped zero stays zero under rounding up', 3000, 'amountDown', '5000', { step: 1000, direction: 'up' }, 0, true],
    ['set, in tomans', 12345, 'set', '2500', { multiplier: TOMAN }, 25000, false],
    ['set, then rounded', 12345, 'set', '2549', { multiplier: TOMAN, step: 100, direction: 'nearest' }, 25000, false],
    ['a non-whole toman price to 100 tomans, nearest', 12345, 'percentUp', '0', { multiplier: TOMAN, step: 100 }, 12000, false],
    ['a non-whole toman price to 100 tomans, up', 12345, 'percentUp', '0', { multiplier: TOMAN, step: 100, direction: 'up' }, 13000, false],
    ['half a toman added', 12345, 'amountUp', '2.5', { multiplier: TOMAN }, 12370, false],
    ['a typed fraction of a rial becomes the nearest rial', 12345, 'amountUp', '0.05', { multiplier: TOMAN }, 12346, false],
    ['a stored fraction of a rial is taken as the nearest rial', 1000.6, 'amountUp', '0', {}, 1001, false],
    ['a missing price is 0, left as it is', undefined, 'set', '100', {}, 0, false],
    ['a zero price is left', 0, 'amountUp', '100', { multiplier: TOMAN }, 0, false],
    ['a zero price changed when asked', 0, 'amountUp', '100', { multiplier: TOMAN, keepZero: false }, 1000, false],
    ['a zero price set when asked', 0, 'set', '100', { keepZero: false }, 100, false],
    ['a percentage of a zero price is zero', 0, 'percentUp', '50', { keepZero: false }, 0, false],
  ];
  for (const [name, old, kind, value, options, want, clamped] of cases) {
    it(name, () => {
      const got = changedPrice(old, rule(kind, value, options));
      assert.deepEqual([got.rials, got.clamped], [want, clamped]);
    });
  }

  // The dialog refuses these percentages; the arithmetic still keeps a price from going below 0.
  const beyond = [
    ['a decrease of more than all gives 0', 3000, '150', 0, true],
    ['a decrease to exactly zero is no clamp', 3000, '100', 0, false],
  ];
  for (const [name, old, value, want, clamped] of beyond) {
    it(name, () => {
      const got = changedPrice(old, { kind: 'percentDown', value: readDecimal(value), multiplier: RIAL, step: 0, direction: 'nearest', keepZero: true });
      assert.deepEqual([got.rials, got.clamped], [want, clamped]);
    });
  }

  it('says which zero prices it left', () => {
    assert.equal(changedPrice(0, rule('set', '100')).keptZero, true);
    assert.equal(changedPrice(0, rule('set', '100', { keepZero: false })).keptZero, false);
    assert.equal(changedPrice(10, rule('set', '100')).keptZero, false);
  });
});

describe('bulkRule', () => {
  const cases = [
    ['no price chosen', { fields: [], kind: 'percentUp', value: '10' }, NO_FIELD],
    ['an empty percentage', { fields: ['price'], kind: 'percentDown', value: '' }, BAD_PERCENT],
    ['a negative percentage', { fields: ['price'], kind: 'percentUp', value: '-3' }, BAD_PERCENT],
    ['an amount that is no number', { fields: ['price'], kind: 'amountUp', value: 'ده' }, BAD_AMOUNT],
    ['an empty set amount', { fields: ['price'], kind: 'set', value: '' }, BAD_AMOUNT],
    ['commas that are neither groups nor one decimal mark', { fields: ['price'], kind: 'percentUp', value: '12,5,3' }, UNCLEAR_COMMA],
    ['a comma beside a decimal point that groups nothing', { fields: ['price'], kind: 'amountUp', value: '12,5.3' }, UNCLEAR_COMMA],
    ['groups of two', { fields: ['price'], kind: 'set', value: '1,00,000' }, UNCLEAR_COMMA],
    ['a decrease of 100 %', { fields: ['price'], kind: 'percentDown', value: '100' }, TOO_LOW],
    ['a decrease of 150 %', { fields: ['price'], kind: 'percentDown', value: '۱۵۰' }, TOO_LOW],
    ['a decrease of 100.0 %', { fields: ['price'], kind: 'percentDown', value: '100.0' }, TOO_LOW],
    ['an increase above 1,000 %', { fields: ['price'], kind: 'percentUp', value: '1000.01' }, TOO_HIGH],
    ['an increase of 1,000,000,000 %', { fields: ['price'], kind: 'percentUp', value: '1,000,000,000' }, TOO_HIGH],
  ];
  for (const [name, choice, error] of cases) {
    it(`refuses ${name}`, () => {
      assert.deepEqual(bulkRule({ multiplier: 1, step: 0, direction: 'up', keepZero: true, ...choice }), { error });
    });
  }

  const taken = [
    ['a decrease just below 100 %', 'percentDown', '99.99'],
    ['an increase of 1,000 %', 'percentUp', '1,000'],
    ['a comma read as the decimal mark', 'percentUp', '12,5'],
    ['an amount above 1,000 set at once', 'set', '5,000,000'],
  ];
  for (const [name, kind, value] of taken) {
    it(`takes ${name}`, () => {
      assert.ok(bulkRule({ fields: ['price'], kind, value, multiplier: 1, step: 0, direction: 'up', keepZero: true }).rule);
    });
  }
});

describe('bulkPlan', () => {
  const products = [
    { id: 1, name: 'a', price: 1000, sitePrice: 900 },
    { id: 2, name: 'b', price: 0, sitePrice: 500 },
    { id: 3, name: 'c', price: 0 },
    { id: 4, name: 'd', price: 2000, sitePrice: 2000 },
    { id: 5, name: 'e' },
  ];
  it('counts changed, unchanged, left at zero and brought to zero', () => {
    const plan = bulkPlan(products, rule('amountDown', '950', { fields: ['price', 'sitePrice'] }));
    assert.deepEqual(plan.changes.map((c) => [c.product.id, c.prices]), [
      [1, { price: 50, sitePrice: 0 }],
      [4, { price: 1050, sitePrice: 1050 }],
      [2, { price: 0, sitePrice: 0 }],
    ].sort((x, y) => x[0] - y[0]));
    assert.deepEqual([plan.unchanged, plan.leftAtZero, plan.clamped], [0, 2, 2]);
  });
  it('counts a product whose prices stay as unchanged', () => {
    const plan = bulkPlan(products, rule('percentUp', '0', { fields: ['price'] }));
    assert.deepEqual([plan.changes.length, plan.unchanged, plan.leftAtZero, plan.clamped], [0, 2, 3, 0]);
  });
});

describe('changedRecord', () => {
  const NOW = '2026-12-15T12:00:00.000Z';
  const product = { id: 7, name: 'x', price: 1000, sitePrice: 800, previousPrice: 900, priceChangedInBatch: false, updatedAt: '2025-01-01T00:00:00.000Z' };
  it('marks a changed selling price as the spreadsheet import does', () => {
    assert.deepEqual(changedRecord(product, { price: 1200 }, NOW),
      { ...product, price: 1200, previousPrice: 1000, priceChangedInBatch: true, updatedAt: NOW });
  });
  it('leaves the price marks alone when only another price moves', () => {
    assert.deepEqual(changedRecord(product, { price: 1000, sitePrice: 850 }, NOW), { ...product, sitePrice: 850, updatedAt: NOW });
  });
  it('adds no key for a missing price that stays zero, and leaves the product as it is', () => {
    const bare = { id: 8, price: 10 };
    assert.deepEqual(changedRecord(bare, { price: 20, sitePrice: 0 }, NOW),
      { id: 8, price: 20, previousPrice: 10, priceChangedInBatch: true, updatedAt: NOW });
    assert.deepEqual(bare, { id: 8, price: 10 });
  });
});
