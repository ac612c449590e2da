import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { inlineAmount, setInlinePrice, setInlineSitePrice, setInlineStatus } from '../../../../page/list/inline-rules.js';

const fa = new Intl.NumberFormat('fa-IR');
const money = (multiplier) => (rials) => fa.format((Number(rials) || 0) / multiplier);
const NOW = new Date('2024-05-01T10:00:00.000Z');

describe('inlineAmount', () => {
  const cases = [
    ['an untouched toman field of a fraction of a toman', money(10)(12345), 12345, 10, 12345],
    ['an untouched rial field', money(1)(90000), 90000, 1, 90000],
    ['95 typed in tomans', '95', 900, 10, 950],
    ['the drawn digits typed again in tomans', '1,234', 12345, 10, 12340],
    ['an emptied field', '', 500, 1, 0],
    ['Persian digits', '۱۲۳', 0, 1, 123],
    ['an untouched field of a missing amount', money(1)(undefined), undefined, 1, 0],
  ];
  for (const [name, text, stored, multiplier, want] of cases) {
    it(`reads ${name}`, () => assert.equal(inlineAmount(text, stored, multiplier, money(multiplier)), want, name));
  }
});

describe('setInlinePrice', () => {
  it('keeps the old price, clears the import mark and stamps the time', () => {
    const record = { id: 1, price: 100, priceChangedInBatch: true };
    assert.equal(setInlinePrice(record, 0, NOW), true);
    assert.deepEqual(record, { id: 1, price: 0, previousPrice: 100, priceChangedInBatch: false, updatedAt: NOW.toISOString() });
  });
  it('changes nothing for an equal amount, a missing price counting as 0', () => {
    const record = { id: 1 };
    assert.equal(setInlinePrice(record, 0, NOW), false);
    assert.deepEqual(record, { id: 1 });
  });
});

describe('setInlineSitePrice', () => {
  it('leaves the price marks alone', () => {
    const record = { id: 1, price: 5, previousPrice: 3, priceChangedInBatch: true };
    assert.equal(setInlineSitePrice(record, 70, NOW), true);
    assert.deepEqual(record, { id: 1, price: 5, previousPrice: 3, priceChangedInBatch: true, sitePrice: 70, updatedAt: NOW.toISOString() });
    assert.equal(setInlineSitePrice(record, 70, NOW), false);
  });
});

describe('setInlineStatus', () => {
  const cases = [
    ['unavailable', { status: 'موجود', stock: 1 }, 'ناموجود', true, { status: 'ناموجود', stock: 0 }],
    ['available from a missing status', {}, 'موجود', true, { status: 'موجود', stock: 1 }],
    ['the same status', { status: 'موجود', stock: 1 }, 'موجود', false, { status: 'موجود', stock: 1 }],
    ['an unknown choice as available', { status: 'ناموجود', stock: 0 }, 'x', true, { status: 'موجود', stock: 1 }],
  ];
  for (const [name, start, choice, changed, want] of cases) {
    it(`sets ${name}`, () => {
      const record = { ...start };
      assert.equal(setInlineStatus(record, choice, NOW), changed, name);
      assert.deepEqual(record, changed ? { ...want, updatedAt: NOW.toISOString() } : want, name);
    });
  }
});
