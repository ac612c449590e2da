import { afterEach, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  AD_TEXT_KEY, DEFAULT_SETTINGS, SETTINGS_KEY, appSettings, currencyLabel, currencyMultiplier, displayMoney,
  loadSettings, replaceSettings, saveSettingsLocal, settingsOverDefaults, wireAdText,
} from '../../../page/output/settings.js';
import { fakeStorage } from './fake-storage.mjs';

const G = '\u066c'; // Arabic thousands separator
const D = '\u066b'; // Arabic decimal separator

afterEach(() => {
  replaceSettings({ ...DEFAULT_SETTINGS });
  delete globalThis.localStorage;
  delete globalThis.document;
});

// Just enough of a document: the root element's style and, when given, one element by id.
function fakeDocument(elements = {}) {
  const properties = {};
  return {
    properties,
    documentElement: { style: { setProperty: (name, value) => { properties[name] = value; } } },
    getElementById: (id) => elements[id] ?? null,
  };
}

describe('settingsOverDefaults', () => {
  const cases = [
    ['nothing stored', null, DEFAULT_SETTINGS],
    ['text that is not JSON', '{oops', DEFAULT_SETTINGS],
    ['JSON that is no object', '[1,2]', DEFAULT_SETTINGS],
    ['a stored value over its default', '{"storeName":"فروشگاه","currency":"toman"}',
      { ...DEFAULT_SETTINGS, storeName: 'فروشگاه', currency: 'toman' }],
    ['a record lacking currency and sale-price choice', '{"theme":"modern"}',
      { ...DEFAULT_SETTINGS, theme: 'modern', currency: 'rial', wooSalePriceSource: 'site' }],
    ['a key the defaults lack, carried along', '{"legacy":true}', { ...DEFAULT_SETTINGS, legacy: true }],
  ];
  for (const [name, stored, want] of cases) {
    it(`reads ${name}`, () => assert.deepEqual(settingsOverDefaults(stored), want, name));
  }
});

describe('loadSettings', () => {
  it('changes the working record in place, so every module holding it sees the stored values', () => {
    const held = appSettings;
    globalThis.localStorage = fakeStorage({ [SETTINGS_KEY]: '{"currency":"toman","color":"#123456"}' });
    loadSettings();
    assert.equal(held, appSettings);
    assert.equal(held.currency, 'toman');
    assert.equal(held.color, '#123456');
    assert.equal(held.listNumber, 1);
  });
});

describe('money', () => {
  const cases = [
    ['rial', 12345, `۱۲${G}۳۴۵`],
    ['rial', 0, '۰'],
    ['rial', undefined, '۰'],
    ['rial', '', '۰'],
    ['rial', '2500', `۲${G}۵۰۰`],
    ['toman', 12345, `۱${G}۲۳۴${D}۵`],
    ['toman', 9000000, `۹۰۰${G}۰۰۰`],
    ['toman', 905, `۹۰${D}۵`],
    ['toman', null, '۰'],
    ['an unknown unit, counted as rials', 12345, `۱۲${G}۳۴۵`],
  ];
  for (const [currency, rials, want] of cases) {
    it(`shows ${rials} rials in ${currency} as ${want}`, () => {
      appSettings.currency = currency;
      assert.equal(displayMoney(rials), want);
    });
  }

  const units = [['rial', 'ریال', 1], ['toman', 'تومان', 10], ['TOMAN', 'ریال', 1], [undefined, 'ریال', 1]];
  for (const [currency, label, multiplier] of units) {
    it(`names the unit of ${currency} and its multiplier`, () => {
      appSettings.currency = currency;
      assert.deepEqual([currencyLabel(), currencyMultiplier()], [label, multiplier]);
    });
  }
});

describe('saveSettingsLocal', () => {
  const cases = [
    ['a chosen colour', '#7c3aed', '#7c3aed'],
    ['an empty colour, as the default', '', '#155e75'],
  ];
  for (const [name, color, accent] of cases) {
    it(`stores the whole record and applies ${name}`, () => {
      globalThis.localStorage = fakeStorage();
      globalThis.document = fakeDocument();
      replaceSettings({ ...DEFAULT_SETTINGS, color, legacy: 1 });
      assert.equal(saveSettingsLocal(), true);
      assert.deepEqual(JSON.parse(localStorage.getItem(SETTINGS_KEY)), { ...DEFAULT_SETTINGS, color, legacy: 1 });
      assert.equal(document.properties['--p'], accent);
    });
  }

  it('still applies the colour when the browser refuses to store the record', () => {
    globalThis.localStorage = { setItem: () => { throw new Error('QuotaExceededError'); } };
    globalThis.document = fakeDocument();
    appSettings.color = '#000000';
    assert.equal(saveSettingsLocal(), false);
    assert.equal(document.properties['--p'], '#000000');
  });
});

describe('wireAdText', () => {
  it('fills the area from storage and stores every edit untrimmed', () => {
    const listeners = {};
    const area = { value: '', addEventListener: (type, fn) => { listeners[type] = fn; } };
    globalThis.localStorage = fakeStorage({ [AD_TEXT_KEY]: 'تخفیف ویژه' });
    globalThis.document = fakeDocument({ adText: area });
    wireAdText();
    assert.equal(area.value, 'تخفیف ویژه');
    area.value = '  ارسال رایگان  ';
    listeners.input();
    assert.equal(localStorage.getItem(AD_TEXT_KEY), '  ارسال رایگان  ');
  });

  it('does nothing on a page without the area', () => {
    globalThis.localStorage = fakeStorage();
    globalThis.document = fakeDocument();
    assert.doesNotThrow(() => wireAdText());
  });
});
