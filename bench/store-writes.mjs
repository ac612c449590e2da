// Writing prices to a real WooCommerce: 1,000 price updates on a store of 2,000 products, sent
// through the app's own update route as the page sends them, then taken back with its undo.
// Prints one line; says why when the real store is not beside this project.
// Needs SARVEL_EXE (scripts/bench sets it).
import { startApp } from '../tests/page/e2e/harness.mjs';
import { startStore, storeMissing } from '../tests/store/woocommerce.mjs';

const STORE_PRODUCTS = 2000;
const UPDATES = 1000;
const FILLING_AT_ONCE = 4;

if (storeMissing) {
  console.log(`store-writes: skipped: ${storeMissing}`);
  process.exit(0);
}

const store = await startStore();
let app;
try {
  const batches = Array.from({ length: STORE_PRODUCTS / 100 }, (_, b) => Array.from({ length: 100 }, (_, i) => {
    const n = b * 100 + i + 1;
    return { name: `کالای ${n}`, sku: `W-${n}`, regular_price: String(1000 + n) };
  }));
  const made = [];
  for (let from = 0; from < batches.length; from += FILLING_AT_ONCE) {
    const replies = await Promise.all(batches.slice(from, from + FILLING_AT_ONCE)
      .map((create) => store.rest('POST', 'products/batch', { create })));
    for (const r of replies) made.push(...r.create);
  }
  if (made.some((p) => p.error)) throw new Error(`the store refused a product: ${JSON.stringify(made.find((p) => p.error))}`);

  app = await startApp();
  const post = async (path, body) => {
    const reply = await app.fetch(path, {
      method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body),
    });
    const json = await reply.json();
    if (!reply.ok) throw new Error(`${path}: ${JSON.stringify(json)}`);
    return json;
  };
  await post('/woo/config', { url: store.url, key: store.rw.key, secret: store.rw.secret });
  const items = made.slice(0, UPDATES).map((p) => ({
    woo_id: p.id, parent_id: 0, kind: 'product', sku: p.sku, name: p.name,
    regular_price: Number(p.regular_price) + 7, sale_price: 0, stock_status: 'instock',
  }));
  const timed = async (path, body) => {
    const started = performance.now();
    const reply = await post(path, body);
    if (reply.success !== UPDATES) throw new Error(`${path}: ${reply.success} of ${UPDATES} done`);
    return (performance.now() - started) / 1000;
  };
  const update = await timed('/woo/update', { items });
  const undo = await timed('/woo/undo', {});
  console.log(`store-writes: ${UPDATES} price updates on a real store of ${STORE_PRODUCTS} products: `
    + `update ${update.toFixed(1)} s, undo ${undo.toFixed(1)} s`);
} finally {
  await app?.stop();
  await store.stop();
}
