import { afterEach, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  DEFAULT_SETTINGS, SETTINGS_KEY, appSettings, loadSettings, replaceSettings, saveSettingsLocal, settingsOverDefaults,
} from '../../../../page/shared/settings.js';
import { fakeStorage } from '../fake-storage.mjs';

afterEach(() => {
  replaceSettings({ ...DEFAULT_SETTINGS });
  delete globalThis.localStorage;
  delete globalThis.document;
});

// Just enough of a document: the root element's style.
function fakeDocument() {
  const properties = {};
  return {
    properties,
    documentElement: { style: { setProperty: (name, value) => { properties[name] = value; } } },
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
