// The products' one change path: the store first, memory only once the store took the write, then
// the stamp, the other tabs and the listeners; a refused write changes nothing.
import { beforeEach, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  allProducts, deleteProduct, findProduct, onProductsChanged, putProducts, replaceProducts, takeStoredProducts,
  useStandIns,
} from '../../../../page/shared/products.js';

const refusal = new Error('the disk is full');

/** What the changes touched: store writes, stamps, tabs told, and the changes the listener heard. */
let seen = { heard: [] };
onProductsChanged((change) => seen.heard.push(change));

/** Puts stand-ins in place of the store, the stamp and the other tabs; `refuse` fails every write. */
function standIns(refuse) {
  const write = (name) => async (argument) => {
    seen.writes.push(name);
    if (refuse) throw refusal;
    return argument;
  };
  useStandIns({
    store: { saveAll: write('saveAll'), saveSome: write('saveSome'), deleteOne: write('deleteOne') },
    setStamp: () => { seen.stamps += 1; },
    tellOtherTabs: () => { seen.tabsTold += 1; },
  });
}

let first;
beforeEach(async () => {
  first = { id: 1, name: 'دریل', price: 1000, priceChangedInBatch: true };
  await takeStoredProducts([first, { id: 2, name: 'آچار' }], { source: 'start' });
  seen = { writes: [], stamps: 0, tabsTold: 0, heard: [], alongside: 0 };
});

const alongside = () => {
  assert.equal(seen.heard.length, 0, 'what lives beside the products is kept before the change is announced');
  seen.alongside += 1;
};

const CHANGES = [
  ['a put', 'saveSome', () => putProducts([{ id: 1, name: 'دریل', price: 1200 }, { id: 3, name: 'انبر' }],
    { source: 'editor', stamp: true, alongside }), [[1, 'دریل', 1200], [2, 'آچار', undefined], [3, 'انبر', undefined]],
  { source: 'editor', ids: [1, 3] }],
  ['a replacement', 'saveAll', () => replaceProducts([{ id: 7, name: 'پیچ' }], { source: 'restore', alongside }),
    [[7, 'پیچ', undefined]], { source: 'restore', whole: true }],
  ['a delete', 'deleteOne', () => deleteProduct(1, { source: 'editor', alongside }), [[2, 'آچار', undefined]],
    { source: 'editor', removed: [1] }],
];
const shape = () => allProducts().map((p) => [p.id, p.name, p.price]);

describe('a change of products', () => {
  for (const [name, write, change, after, announced] of CHANGES) {
    it(`${name} refused by the store leaves memory, stamp, other tabs and listeners untouched`, async () => {
      standIns(true);
      const before = allProducts();
      await assert.rejects(change(), refusal);
      assert.equal(allProducts(), before);
      assert.deepEqual(shape(), [[1, 'دریل', 1000], [2, 'آچار', undefined]]);
      assert.deepEqual(seen, { writes: [write], stamps: 0, tabsTold: 0, heard: [], alongside: 0 });
    });

    it(`${name} taken by the store changes memory, tells the other tabs and is announced once, saying what it wrote`, async () => {
      standIns(false);
      assert.equal(findProduct(1), first);
      await change();
      assert.deepEqual(shape(), after);
      for (const id of [1, 2, 3, 7]) {
        assert.equal(findProduct(id), allProducts().find((p) => p.id === id), `product ${id} found as memory holds it`);
      }
      const stamps = name === 'a put' ? 1 : 0;
      assert.deepEqual(seen, { writes: [write], stamps, tabsTold: 1, heard: [announced], alongside: 1 });
    });
  }

  it('puts a record in place of the product in memory, keys it lacks removed', async () => {
    standIns(false);
    await putProducts([{ id: 1, name: 'دریل', price: 1200 }], { source: 'row' });
    assert.equal(allProducts()[0], first, 'the object that the list holds');
    assert.deepEqual(first, { id: 1, name: 'دریل', price: 1200 });
  });

  it('writes nothing for no records, and still stamps and announces as asked', async () => {
    standIns(false);
    await putProducts([], { source: 'row', stamp: true });
    assert.deepEqual(seen, { writes: [], stamps: 1, tabsTold: 0, heard: [{ source: 'row' }], alongside: 0 });
  });
});
