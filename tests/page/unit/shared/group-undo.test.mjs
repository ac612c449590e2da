// The list's undo of its last group change: what an entry keeps, how a product edited since is
// seen, and the write that keeps the undo record only as long as the store takes the change.
import { beforeEach, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { fakeStorage } from '../fake-storage.mjs';
import { allProducts, takeStoredProducts, useStandIns } from '../../../../page/shared/products.js';
import {
  GROUP_UNDO_KEY, editedSince, readGroupUndo, undoEntry, undoGroupChange, undoneRecord, writeGroupChange,
} from '../../../../page/shared/group-undo.js';
import { changedRecord } from '../../../../page/bulk-price/plan.js';

describe('undoing', () => {
  const NOW = '2026-12-15T12:00:00.000Z';
  const before = { id: 3, name: 'دریل', category: 'ابزار', price: 1000, sitePrice: 900 };
  const after = changedRecord(before, { price: 1100, sitePrice: 990 }, NOW);
  // The undo record travels through local storage as JSON.
  const entry = JSON.parse(JSON.stringify(undoEntry(before, after)));

  it('restores exactly the values before, keys missing before removed', () => {
    assert.deepEqual(entry.keys, ['price', 'sitePrice', 'previousPrice', 'priceChangedInBatch', 'updatedAt']);
    assert.equal(editedSince(after, entry), false);
    assert.deepEqual(undoneRecord(after, entry), before);
  });
  it('keeps what the change did not touch, such as a category renamed since', () => {
    const renamed = { ...after, category: 'ابزار برقی' };
    assert.equal(editedSince(renamed, entry), false);
    assert.deepEqual(undoneRecord(renamed, entry), { ...before, category: 'ابزار برقی' });
  });
  it('sees a product edited since', () => {
    for (const edit of [{ price: 1500 }, { updatedAt: '2026-12-15T12:05:00.000Z' }, { priceChangedInBatch: false }]) {
      assert.equal(editedSince({ ...after, ...edit }, entry), true, JSON.stringify(edit));
    }
  });
});

describe('undoing values taken from the store', () => {
  const before = { id: 4, name: 'لامپ', price: 8000, sitePrice: 7000, status: 'موجود', stock: 1 };
  const after = { ...before, price: 9000, sitePrice: 0, previousPrice: 8000, priceChangedInBatch: true, status: 'ناموجود', stock: 0,
    updatedAt: '2026-12-15T12:00:00.000Z' };
  const entry = undoEntry(before, after);

  it('keeps the stock with the prices', () => {
    assert.deepEqual(entry.keys, ['price', 'sitePrice', 'status', 'stock', 'previousPrice', 'priceChangedInBatch', 'updatedAt']);
    assert.deepEqual(undoneRecord(after, entry), before);
    assert.equal(editedSince({ ...after, status: 'موجود' }, entry), true);
  });
});

describe('a group change and its undo', () => {
  const refusal = new Error('the disk is full');
  let refuse;
  let written;
  beforeEach(async () => {
    globalThis.localStorage = fakeStorage({ [GROUP_UNDO_KEY]: JSON.stringify({ at: 'earlier', entries: [] }) });
    refuse = false;
    written = [];
    const saveSome = async (records) => {
      if (refuse) throw refusal;
      written.push(records.map((r) => r.id));
    };
    useStandIns({ store: { saveSome }, setStamp: () => {}, tellOtherTabs: () => {} });
    await takeStoredProducts([{ id: 1, name: 'دریل', price: 1000 }, { id: 2, name: 'آچار', price: 500 }], { source: 'start' });
  });
  const NOW = '2026-12-15T12:00:00.000Z';
  const change = () => [{ before: allProducts()[0], after: { ...allProducts()[0], price: 1200, updatedAt: NOW } }];

  it('keeps its kind and entries, and undoes them', async () => {
    await writeGroupChange(change(), { kind: 'sync', source: 'sync', now: NOW });
    const undo = readGroupUndo();
    assert.deepEqual([undo.at, undo.kind, undo.entries.map((e) => e.keys)], [NOW, 'sync', [['price', 'updatedAt']]]);
    assert.equal(allProducts()[0].price, 1200);
    assert.deepEqual(await undoGroupChange(undo, 'bulk-price'), { restored: 1, edited: [] });
    assert.deepEqual(allProducts()[0], { id: 1, name: 'دریل', price: 1000 });
    assert.equal(readGroupUndo(), null);
    assert.deepEqual(written, [[1], [1]]);
  });

  it('puts the earlier undo record back when the store refuses the change', async () => {
    refuse = true;
    await assert.rejects(writeGroupChange(change(), { kind: 'sync', source: 'sync', now: NOW }), refusal);
    assert.deepEqual(readGroupUndo(), { at: 'earlier', entries: [] });
    assert.equal(allProducts()[0].price, 1000);
  });
});
