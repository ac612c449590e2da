import { afterEach, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { AD_TEXT_KEY, adText, setAdText, wireAdText } from '../../../../page/shared/ad-text.js';
import { fakeStorage } from '../fake-storage.mjs';

afterEach(() => {
  delete globalThis.localStorage;
  delete globalThis.document;
});

// Just enough of a document: the elements it holds, by id.
const fakeDocument = (elements = {}) => ({ getElementById: (id) => elements[id] ?? null });

function fakeArea(value = '') {
  const listeners = {};
  return { value, listeners, addEventListener: (type, fn) => { listeners[type] = fn; } };
}

describe('the ad text', () => {
  it('fills the area from storage and stores every edit untrimmed', () => {
    const area = fakeArea();
    globalThis.localStorage = fakeStorage({ [AD_TEXT_KEY]: 'تخفیف ویژه' });
    globalThis.document = fakeDocument({ adText: area });
    wireAdText();
    assert.equal(area.value, 'تخفیف ویژه');
    area.value = '  ارسال رایگان  ';
    area.listeners.input();
    assert.equal(localStorage.getItem(AD_TEXT_KEY), '  ارسال رایگان  ');
  });

  it('does nothing on a page without the area', () => {
    globalThis.localStorage = fakeStorage();
    globalThis.document = fakeDocument();
    assert.doesNotThrow(() => wireAdText());
  });

  it('is read from the area, or from storage when the page has none', () => {
    globalThis.localStorage = fakeStorage({ [AD_TEXT_KEY]: 'ذخیره' });
    globalThis.document = fakeDocument({ adText: fakeArea('در صفحه') });
    assert.equal(adText(), 'در صفحه');
    globalThis.document = fakeDocument();
    assert.equal(adText(), 'ذخیره');
  });

  it('is set in the area and in storage', () => {
    const area = fakeArea('قدیمی');
    globalThis.localStorage = fakeStorage();
    globalThis.document = fakeDocument({ adText: area });
    setAdText('تازه');
    assert.deepEqual([area.value, localStorage.getItem(AD_TEXT_KEY)], ['تازه', 'تازه']);
  });
});
