import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  CATEGORY_MISSING, NAME_MISSING, applyForm, fieldText, formProblem, rialsFromField,
} from '../../../../page/editor/rules.js';

const form = (over = {}) => ({
  sku: '', name: 'کالا', description: '', category: 'ابزار', status: 'موجود', url: '',
  money: { price: '', discountPrice: '', sitePrice: '', purchasePrice: '', wholesalePrice: '', consumerPrice: '' },
  ...over,
});

describe('formProblem', () => {
  const cases = [
    ['a name and a category', {}, ''],
    ['an empty name', { name: '' }, NAME_MISSING],
    ['a name of spaces', { name: '   ' }, NAME_MISSING],
    ['no category', { category: '' }, CATEGORY_MISSING],
    ['neither, the name first', { name: '', category: '' }, NAME_MISSING],
  ];
  for (const [name, over, want] of cases) {
    it(`answers ${name}`, () => assert.equal(formProblem(form(over)), want, name));
  }
});

describe('money fields', () => {
  const shown = [
    ['rials', 1234567, 1, '1,234,567'],
    ['900 rials in tomans', 900, 10, '90'],
    ['905 rials in tomans, the nearest toman', 905, 10, '91'],
    ['a missing amount', undefined, 1, '0'],
    ['text that is no number', 'abc', 10, '0'],
  ];
  for (const [name, rials, multiplier, want] of shown) {
    it(`opens ${name} as ${want}`, () => assert.equal(fieldText(rials, multiplier), want, name));
  }

  const read = [
    ['an untouched toman field', '90', 10, 900, 900],
    ['typed 95 in tomans', '95', 10, 900, 950],
    ['an untouched field of 905 rials in tomans keeps it exactly', '91', 10, 905, 905],
    ['the same field changed', '92', 10, 905, 920],
    ['an untouched rial field', '1,234', 1, 1234, 1234],
    ['an emptied field', '', 10, 900, 0],
    ['a new product typed in tomans', '1,250', 10, undefined, 12500],
    ['a new product left empty', '', 1, undefined, 0],
    ['a field opened as 0 and emptied by the focus', '', 1, undefined, 0],
  ];
  for (const [name, text, multiplier, stored, want] of read) {
    it(`stores ${name} as ${want} rials`, () => assert.equal(rialsFromField(text, multiplier, stored), want, name));
  }
});

describe('applyForm', () => {
  const now = new Date('2024-05-01T10:00:00.000Z');

  it('makes a new record as a first save does', () => {
    const record = { id: 6, imageName: '', imageData: '' };
    applyForm(record, form({ sku: ' S-1 ', name: ' دریل ', description: ' خط ', url: ' shop.ir ', status: 'ناموجود',
      money: { price: '95', discountPrice: '', sitePrice: '90', purchasePrice: '', wholesalePrice: '', consumerPrice: '' } }),
    { multiplier: 10, opened: {}, isNew: true, picture: { name: 'a.png', data: 'data:image/jpeg;base64,AA' }, now });
    assert.deepEqual(record, {
      id: 6, sku: 'S-1', name: 'دریل', description: 'خط', category: 'ابزار',
      price: 950, discountPrice: 0, sitePrice: 900, purchasePrice: 0, wholesalePrice: 0, consumerPrice: 0,
      status: 'ناموجود', stock: 0, url: 'shop.ir', imageName: 'a.png', imageData: 'data:image/jpeg;base64,AA',
      previousPrice: 0, priceChangedInBatch: false, updatedAt: '2024-05-01T10:00:00.000Z', isNew: true,
    });
  });

  it('saves an existing record unchanged with its amounts, picture and a fresh time', () => {
    const record = {
      id: 2, name: 'کالا', category: 'ابزار', status: 'موجود', price: 905, purchasePrice: 700, wholesalePrice: 800,
      consumerPrice: 1000, imageName: 'old.jpg', imageData: 'data:old', priceChangedInBatch: true, isNew: true, extra: 'kept',
    };
    const opened = { price: 905, discountPrice: undefined, sitePrice: undefined, purchasePrice: 700, wholesalePrice: 800, consumerPrice: 1000 };
    const money = Object.fromEntries(Object.entries(opened).map(([k, v]) => [k, fieldText(v, 10)]));
    applyForm(record, form({ money }), { multiplier: 10, opened, isNew: false, picture: null, now });
    assert.deepEqual(record, {
      id: 2, sku: '', name: 'کالا', description: '', category: 'ابزار', status: 'موجود', stock: 1, url: '',
      price: 905, discountPrice: 0, sitePrice: 0, purchasePrice: 700, wholesalePrice: 800, consumerPrice: 1000,
      imageName: 'old.jpg', imageData: 'data:old', previousPrice: 905, priceChangedInBatch: false,
      updatedAt: '2024-05-01T10:00:00.000Z', isNew: false, extra: 'kept',
    });
  });
});
