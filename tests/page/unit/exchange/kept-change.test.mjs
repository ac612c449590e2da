import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  keptRecord, nothingPending, notePending, pictureGroups, putBack, sendDelay, sha256, SEND_AFTER_MS, SEND_WITHIN_MS,
} from '../../../../page/exchange/kept-change.js';
import { PICTURE_LATER } from '../../../../page/shared/picture-later.js';

const shape = (p) => ({
  ids: [...p.ids], removed: [...p.removed], whole: p.whole, settings: p.settings, categories: p.categories, any: p.any,
});

describe('what the kept copy is sent', () => {
  it('gathers the changes of this tab, not the start-up load nor another tab\'s', () => {
    const p = nothingPending();
    assert.equal(notePending(p, { source: 'start', whole: true }), false);
    assert.equal(notePending(p, { source: 'other-tab' }), false);
    notePending(p, { source: 'row', ids: [1, 2] });
    assert.equal(p.categories, false, 'a row\'s own edit keeps the categories');
    notePending(p, { source: 'editor', removed: [2] });
    notePending(p, { source: 'import', ids: [3] });
    notePending(p, { source: 'settings' });
    assert.deepEqual(shape(p), { ids: [1, 3], removed: [2], whole: false, settings: true, categories: true, any: true });
    notePending(p, { source: 'restore', whole: true });
    notePending(p, { source: 'row', ids: [4] });
    assert.deepEqual(shape(p), { ids: [4], removed: [], whole: true, settings: true, categories: true, any: true });
  });

  it('puts what could not be sent back before what came since', () => {
    const since = nothingPending();
    notePending(since, { source: 'row', removed: [1] });
    const unsent = nothingPending();
    notePending(unsent, { source: 'row', ids: [1, 2] });
    putBack(since, unsent);
    assert.deepEqual(shape(since), { ids: [2], removed: [1], whole: false, settings: false, categories: true, any: true });
  });

  it('waits for a pause in the changes, but not longer than a few seconds after the first', () => {
    assert.equal(sendDelay(1000, 1000, 1000), SEND_AFTER_MS);
    assert.equal(sendDelay(1000, 1500, 1500), SEND_AFTER_MS);
    assert.equal(sendDelay(1000, 1000 + SEND_WITHIN_MS - 100, 1000 + SEND_WITHIN_MS - 100), 100);
    assert.equal(sendDelay(0, 0, 99_999), 0);
  });

  it('sends a picture apart, named by its SHA-256, and a record without one as it is', async () => {
    assert.equal(await sha256('abc'), 'ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad');
    const named = [];
    const nameOf = async (data) => { named.push(data); return 'n-' + data.length; };
    assert.deepEqual(await keptRecord({ id: 1, price: 5, imageData: 'data:x' }, nameOf),
      { record: { id: 1, price: 5, imageRef: 'n-6' }, picture: { name: 'n-6', data: 'data:x' } });
    for (const imageData of ['', undefined, PICTURE_LATER]) {
      assert.deepEqual(await keptRecord({ id: 2, imageData }, nameOf), { record: { id: 2 } });
    }
    assert.deepEqual(named, ['data:x']);
  });

  it('groups pictures under the request size, a larger one alone', () => {
    const pictures = new Map([['a', 'x'.repeat(4)], ['b', 'x'.repeat(4)], ['c', 'x'.repeat(9)], ['d', 'x']]);
    assert.deepEqual(pictureGroups(pictures, 8).map((g) => Object.keys(g)), [['a', 'b'], ['c'], ['d']]);
    assert.deepEqual(pictureGroups(new Map(), 8), []);
  });
});
