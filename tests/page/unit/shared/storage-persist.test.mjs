import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  persistAsker, isPersisted, persistenceText, PERSIST_KEY,
} from '../../../../page/shared/storage-persist.js';
import { fakeStorage } from '../fake-storage.mjs';

/** A browser's storage manager that answers `grant` and counts the asking. */
function storageManager(grant) {
  const manager = { asked: 0, persist: async () => { manager.asked += 1; return grant; } };
  return manager;
}

describe('persistAsker', () => {
  const cases = [
    ['start-up and other tabs ask nothing; the first change by the user asks once', ['start', 'other-tab', 'other-tab'], false, 0],
    ['… once, whatever follows', ['start', 'editor', 'row', 'import'], false, 1],
    ['every writer counts as the user', ['erase'], false, 1],
    ['a grant remembered from an earlier load is not asked again', ['editor'], true, 0],
  ];
  for (const [name, sources, remembered, asked] of cases) {
    it(name, async () => {
      const storage = storageManager(true);
      const local = fakeStorage(remembered ? { [PERSIST_KEY]: '1' } : {});
      const listener = persistAsker({ storage, local });
      for (const source of sources) listener({ source });
      await Promise.resolve();
      assert.equal(storage.asked, asked);
    });
  }

  for (const grant of [true, false]) {
    it(`remembers the answer only when granted (${grant})`, async () => {
      const local = fakeStorage();
      persistAsker({ storage: storageManager(grant), local })({ source: 'editor' });
      await new Promise((resolve) => setImmediate(resolve));
      assert.equal(local.getItem(PERSIST_KEY), grant ? '1' : null);
    });
  }

  it('a browser without the storage manager is passed over', () => {
    assert.doesNotThrow(() => persistAsker({ storage: undefined, local: fakeStorage() })({ source: 'editor' }));
  });
});

describe('isPersisted and its line', () => {
  const cases = [
    ['the browser says yes', { persisted: async () => true }, {}, 'نگه‌داری پایدار داده‌ها در این مرورگر: فعال'],
    ['the browser says no, whatever the mark', { persisted: async () => false }, { [PERSIST_KEY]: '1' }, 'نگه‌داری پایدار داده‌ها در این مرورگر: غیرفعال'],
    ['no answer: the mark', undefined, { [PERSIST_KEY]: '1' }, 'نگه‌داری پایدار داده‌ها در این مرورگر: فعال'],
    ['no answer, no mark', { persisted: async () => { throw new Error('x'); } }, {}, 'نگه‌داری پایدار داده‌ها در این مرورگر: غیرفعال'],
  ];
  for (const [name, storage, entries, want] of cases) {
    it(name, async () => assert.equal(persistenceText(await isPersisted({ storage, local: fakeStorage(entries) })), want));
  }
});
