// What every file of sync-panel tests starts from: the app, the browser and the stand-in store,
// started once for the file, with the store put back before each test.
import { after, before, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, startApp } from './harness.mjs';
import { startStand } from './stand.mjs';
import { connect, openPanel } from './sync-panel.mjs';

/**
 * Starts the app, the browser and the stand-in store before the file's tests and ends them after.
 * @param {{ data?: string, catalog?: object[], connected?: boolean }} [options]
 *   data: a catalog file the store starts with; catalog: what the store holds at the start of
 *   every test, with no faults, a read/write key and an empty log; connected: the connection to
 *   the store is saved before the first test
 * @returns {{ app: object, browser: import('playwright-core').Browser, store: object,
 *   open: (options?: object) => ReturnType<typeof openPage> }}
 *   filled in once the tests run; open takes openPage's options
 */
export function syncForTests({ data, catalog, connected = false } = {}) {
  const running = { open: (options) => openPage(running.browser, running.app.url, options) };
  // One hook: Node starts a file's top-level before hooks together, and these steps need each other.
  before(async () => {
    // Five pauses of 0 s: a failing store read gives up at once instead of after a minute.
    running.app = await startApp({ env: { SARVEL_TEST_PAUSES: '0,0,0,0,0' } });
    running.store = await startStand({ data });
    running.browser = await launchBrowser();
    if (connected) await saveConnection(running);
  });
  after(async () => {
    await running.browser?.close();
    await running.store?.stop();
    await running.app?.stop();
  });
  if (catalog) beforeEach(() => putBack(running.store, catalog));
  return running;
}

async function saveConnection(running) {
  const s = await running.open();
  await openPanel(s.page);
  assert.equal((await connect(s.page, running.store)).text, 'تنظیمات اتصال ذخیره شد.');
  await s.close();
}

async function putBack(store, catalog) {
  await store.control('PUT', 'catalog', catalog);
  await store.control('DELETE', 'faults');
  await store.control('POST', 'permissions', { permissions: 'read_write' });
  await store.control('DELETE', 'log');
}
