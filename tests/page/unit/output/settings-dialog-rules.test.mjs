import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { DEFAULT_SETTINGS } from '../../../../page/shared/settings.js';
import {
  dialogFields, savedMessage, settingsFromDialog, themePreviewHtml,
} from '../../../../page/output/settings-dialog-rules.js';

const CHOICES = {
  currency: ['rial', 'toman'],
  priceMode: ['sale-discount', 'sale', 'site', 'wholesale', 'consumer', 'all'],
  theme: ['classic', 'modern', 'compact'],
  wooSalePriceSource: ['site', 'discount', 'sale', 'wholesale', 'consumer'],
};
const LOGO = 'data:image/jpeg;base64,/9j/AAAA';

// The controls as a fresh dialog on the defaults shows them.
const DEFAULT_FIELDS = {
  storeName: '', phone: '', website: '', whatsapp: '', instagram: '', channel: '',
  listNumber: '1', color: '#155e75', logoData: '',
  currency: 'rial', priceMode: 'sale-discount', theme: 'classic', wooSalePriceSource: 'site',
};

describe('dialogFields', () => {
  const cases = [
    ['the defaults', DEFAULT_SETTINGS, DEFAULT_FIELDS],
    ['a full record', {
      ...DEFAULT_SETTINGS, storeName: 'فروشگاه', phone: '021', listNumber: 7, color: '#AA0011', logoData: LOGO,
      currency: 'toman', priceMode: 'all', theme: 'compact', wooSalePriceSource: 'consumer',
    }, {
      ...DEFAULT_FIELDS, storeName: 'فروشگاه', phone: '021', listNumber: '7', color: '#AA0011', logoData: LOGO,
      currency: 'toman', priceMode: 'all', theme: 'compact', wooSalePriceSource: 'consumer',
    }],
    ['missing keys', {}, DEFAULT_FIELDS],
    ['a list number of 0', { ...DEFAULT_SETTINGS, listNumber: 0 }, DEFAULT_FIELDS],
    ['a negative fractional list number', { ...DEFAULT_SETTINGS, listNumber: -2.5 }, { ...DEFAULT_FIELDS, listNumber: '-2.5' }],
    ['a number where text belongs', { ...DEFAULT_SETTINGS, phone: 9121234567 }, { ...DEFAULT_FIELDS, phone: '9121234567' }],
    ['an empty or unusable colour', { ...DEFAULT_SETTINGS, color: 'red;}' }, DEFAULT_FIELDS],
    ['choices their lists lack', { ...DEFAULT_SETTINGS, currency: 'dollar', theme: 'fancy', priceMode: '', wooSalePriceSource: null },
      DEFAULT_FIELDS],
    ['a logo that is an address', { ...DEFAULT_SETTINGS, logoData: 'https://tracker.example/p.png' }, DEFAULT_FIELDS],
  ];
  for (const [name, settings, want] of cases) {
    it(`shows ${name}`, () => assert.deepEqual(dialogFields(settings, CHOICES), want, name));
  }
});

describe('settingsFromDialog', () => {
  const record = (fields, storedLogo = '') => settingsFromDialog({ ...DEFAULT_FIELDS, ...fields }, storedLogo);

  it('trims the six texts and keeps exactly the keys of the record, in its order', () => {
    const got = record({
      storeName: '  فروشگاه  ', phone: ' 021 ', website: ' https://shop.example ', whatsapp: '\t0912 ',
      instagram: ' @shop', channel: 'eitaa \n',
    });
    assert.deepEqual(Object.keys(got), Object.keys(DEFAULT_SETTINGS));
    assert.deepEqual(
      [got.storeName, got.phone, got.website, got.whatsapp, got.instagram, got.channel],
      ['فروشگاه', '021', 'https://shop.example', '0912', '@shop', 'eitaa'],
    );
  });

  const listNumbers = [['', 1], ['1', 1], ['12', 12], ['0', 0], ['-3', -3], ['2.5', 2.5]];
  for (const [box, want] of listNumbers) {
    it(`stores the list number box "${box}" as ${want}`, () => assert.equal(record({ listNumber: box }).listNumber, want));
  }

  const logos = [
    ['the picked picture', LOGO, 'data:image/jpeg;base64,OLD', LOGO],
    ['the stored logo when the picture holds none', '', 'data:image/jpeg;base64,OLD', 'data:image/jpeg;base64,OLD'],
    ['no logo when there is neither', '', '', ''],
  ];
  for (const [name, picture, stored, want] of logos) {
    it(`keeps ${name}`, () => assert.equal(record({ logoData: picture }, stored).logoData, want));
  }

  it('falls back to the defaults for an empty colour, theme, sale-price choice and unit, but not price mode', () => {
    const got = record({ color: '', theme: '', wooSalePriceSource: '', currency: '', priceMode: '' });
    assert.deepEqual(
      [got.color, got.theme, got.wooSalePriceSource, got.currency, got.priceMode],
      ['#155e75', 'classic', 'site', 'rial', ''],
    );
  });

  it('takes every choice as the lists hold it', () => {
    const got = record({ color: '#123abc', theme: 'modern', wooSalePriceSource: 'discount', currency: 'toman', priceMode: 'site' });
    assert.deepEqual(
      [got.color, got.theme, got.wooSalePriceSource, got.currency, got.priceMode],
      ['#123abc', 'modern', 'discount', 'toman', 'site'],
    );
  });
});

describe('savedMessage', () => {
  const cases = [
    ['تومان', 'modern', 'تنظیمات ذخیره شد. واحد قیمت: تومان | قالب: مدرن'],
    ['ریال', 'classic', 'تنظیمات ذخیره شد. واحد قیمت: ریال | قالب: کلاسیک'],
    ['ریال', 'compact', 'تنظیمات ذخیره شد. واحد قیمت: ریال | قالب: فشرده'],
  ];
  for (const [unit, theme, want] of cases) it(`names ${unit} and ${theme}`, () => assert.equal(savedMessage(unit, theme), want));
});

describe('themePreviewHtml', () => {
  // The sample's texts, in order, with the markup taken out.
  const texts = (html) => html.split(/<[^>]+>/).filter(Boolean);
  const cases = [
    ['classic', ['فروشگاه نمونه — قالب کلاسیک', 'ردیف', 'نام کالا', 'قیمت', '۱', 'کالای نمونه', '۱٬۲۵۰٬۰۰۰']],
    ['modern', ['فروشگاه نمونه', 'قالب مدرن', 'کالای نمونه ۱', 'قیمت ویژه', 'کالای نمونه ۲', 'موجود']],
    ['compact', ['فروشگاه نمونه — قالب فشرده', 'ردیف', 'کالا', 'قیمت', 'وضعیت',
      '۱', 'کالای نمونه ۱', '۱٬۲۵۰٬۰۰۰', 'موجود', '۲', 'کالای نمونه ۲', '۹۸۰٬۰۰۰', 'موجود']],
  ];
  for (const [theme, want] of cases) it(`draws the ${theme} sample`, () => assert.deepEqual(texts(themePreviewHtml(theme)), want));

  it('draws the classic sample for an empty or unknown theme', () => {
    for (const theme of ['', 'fancy', undefined]) assert.equal(themePreviewHtml(theme), themePreviewHtml('classic'), String(theme));
  });
});
