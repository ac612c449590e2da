// The list is drawn from the records without their pictures, kept beside the products: those
// outlines follow every write, a record whose picture is still to be read never loses the stored
// picture when it is written, a database of the first version gets its outlines on the first
// start, and outlines that do not match the products are passed over for the whole records.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { appForTests } from './harness.mjs';
import { drawn, openPriceBook, storedRecords } from './pricebook-helpers.mjs';
import { sampleProducts, samplePictures } from './sample-products.mjs';

const running = appForTests();
const DB = 'sarvel_price_manager_v150';
const LATER = 'picture-later:';

/** The outlines as records, in id order. */
async function outlined(page) {
  const entries = await storedRecords(page, 'outlines');
  return entries.flatMap((entry) => entry.records).sort((a, b) => a.id - b.id);
}

/** What the outlines must hold for these stored records. */
const outlinesOf = (records) => records.map((r) => (r.imageData ? { ...r, imageData: LATER } : r));

describe('the outlines beside the products', () => {
  it('follow every kind of write', async () => {
    const s = await openPriceBook(running.browser, running.app.url);
    const [a, b] = await samplePictures(s.page, 2, 60);
    const steps = [
      ['saveAll', 'saveAll', [[{ id: 1, name: 'a', imageData: a }, { id: 150, name: 'b' }, { id: 2, name: 'c', imageData: b }]]],
      ['saveOne replaces, and takes a picture away', 'saveOne', [{ id: 1, name: 'a2', imageData: '' }]],
      ['saveOne adds, in a hundred of its own', 'saveOne', [{ id: 420, name: 'd', imageData: a }]],
      ['deleteOne empties a hundred', 'deleteOne', [150]],
      ['deleteOne of a missing id', 'deleteOne', [7]],
      ['saveAll replaces the whole list', 'saveAll', [[{ id: 3, name: 'e', imageData: b }, { id: 3, name: 'e twice' }]]],
    ];
    for (const [what, fn, args] of steps) {
      await s.page.evaluate(([name, list]) => window[name](...list), [fn, args]);
      const products = await storedRecords(s.page);
      assert.deepEqual(await outlined(s.page), outlinesOf(products), what);
    }
    assert.equal((await storedRecords(s.page, 'outlines')).length, 1, 'an emptied hundred leaves no entry');
    await s.close();
  });

  it('never store the mark of a picture still to be read: the stored picture stays', async () => {
    const s = await openPriceBook(running.browser, running.app.url);
    const [a, b] = await samplePictures(s.page, 2, 60);
    await s.page.evaluate((list) => saveAll(list), [{ id: 1, name: 'a', imageData: a }, { id: 2, name: 'b', imageData: b }]);
    const written = await s.page.evaluate(async (later) => {
      const edited = { id: 1, name: 'a edited', imageData: later };
      await saveOne(edited);
      const whole = [{ id: 2, name: 'b', imageData: later }, { id: 9, name: 'gone from the store', imageData: later }];
      await saveAll(whole);
      return [edited, ...whole];
    }, LATER);
    assert.deepEqual(written, [
      { id: 1, name: 'a edited', imageData: a },
      { id: 2, name: 'b', imageData: b },
      { id: 9, name: 'gone from the store', imageData: '' },
    ], 'the written records hold the stored pictures too');
    assert.deepEqual(await storedRecords(s.page), written.slice(1));
    await s.close();
  });

  it('are made on the first start with a database of the first version, and the list shows every picture', async () => {
    const s = await openPriceBook(running.browser, running.app.url);
    const pictures = await samplePictures(s.page, 3, 60);
    const products = sampleProducts(120, { pictures, withPictures: 120 });
    await s.page.evaluate(([name, records]) => new Promise((resolve, reject) => {
      const gone = indexedDB.deleteDatabase(name);
      gone.onerror = () => reject(gone.error);
      gone.onsuccess = () => {
        const open = indexedDB.open(name, 1);
        open.onupgradeneeded = () => {
          const store = open.result.createObjectStore('products', { keyPath: 'id' });
          for (const r of records) store.put(r);
        };
        open.onsuccess = () => { open.result.close(); resolve(); };
        open.onerror = () => reject(open.error);
      };
    }), [DB, products]);
    await s.page.reload();
    await drawn(s.page);
    assert.deepEqual(await outlined(s.page), outlinesOf(products));
    assert.deepEqual(await storedRecords(s.page), products, 'the products are as they were');
    const firstId = await s.page.$eval('#tbody .inline-price', (input) => Number(input.dataset.id));
    await s.page.waitForSelector('#tbody img.thumb[src]');
    assert.equal(await s.page.$eval('#tbody img.thumb[src]', (img) => img.getAttribute('src')), pictures[firstId % pictures.length]);
    await s.close();
  });

  it('leave no picture out of a backup or an editor save made before the rows were seen', async () => {
    const s = await openPriceBook(running.browser, running.app.url);
    const pictures = await samplePictures(s.page, 3, 60);
    const products = sampleProducts(300, { pictures, withPictures: 300 });
    await s.page.evaluate((list) => saveAll(list), products);
    await s.page.reload();
    await drawn(s.page);
    const [download] = await Promise.all([s.page.waitForEvent('download'), s.page.click('button:text-is("پشتیبان اطلاعات")')]);
    const backup = JSON.parse(await readFile(await download.path(), 'utf8'));
    assert.deepEqual(backup.products.map((p) => p.imageData), products.map((p) => p.imageData));

    // The last product's row is far out of view: the editor reads its picture for the preview,
    // and the save, of another field, keeps it.
    await s.page.reload();
    await drawn(s.page);
    assert.equal(await s.page.$('#tbody .inline-price[data-id="300"]'), null, 'the row is not drawn');
    await s.page.evaluate(() => openProductModal(300));
    await s.page.waitForFunction((src) => document.getElementById('ePreview').getAttribute('src') === src, pictures[0]);
    await s.page.fill('#eName', 'نام تازه');
    await s.page.click('#modal button:text-is("ذخیره")');
    await s.page.waitForFunction(async () => (await readAll()).at(-1).name === 'نام تازه');
    const [last] = (await storedRecords(s.page)).slice(-1);
    assert.equal(last.imageData, pictures[0]);
    await s.close();
  });

  it('that miss records are passed over: the list shows every product', async () => {
    const s = await openPriceBook(running.browser, running.app.url, { products: sampleProducts(130) });
    await s.page.evaluate((name) => new Promise((resolve, reject) => {
      const open = indexedDB.open(name);
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const tx = open.result.transaction('outlines', 'readwrite');
        tx.objectStore('outlines').delete(1);
        tx.oncomplete = () => { open.result.close(); resolve(); };
      };
    }), DB);
    await s.page.reload();
    await drawn(s.page);
    assert.equal(await s.page.$eval('#count', (el) => el.textContent), new Intl.NumberFormat('fa-IR').format(130));
    await s.close();
  });
});
