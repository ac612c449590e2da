// Browser-test harness: the real executable on a port of its own choosing with its own settings
// folder, Debian's Chromium through playwright-core, and pages that record what went wrong.
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';

const READY_WITHIN_MS = 15000;
const POLL_MS = 50;

/** A TCP port that was free a moment ago on 127.0.0.1. */
export function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

/**
 * How a user reaches the program listening on `port` whose settings folder is in `appdata`: the
 * launch address its start would open the browser on, carrying the token the program keeps there.
 * Rejects while the program has not yet made its token.
 * @returns {Promise<{ url: string, origin: string, fetch: (path: string, init?: RequestInit) => Promise<Response> }>}
 *   url is the launch address, which lands the browser on the page ("/app/") holding the cookie;
 *   fetch asks `path` of the program with that cookie, as the page does
 */
export async function launchOf(appdata, port) {
  const token = await readFile(join(appdata, 'SarvelPriceManager', 'launch-token'), 'utf8');
  const origin = `http://127.0.0.1:${port}`;
  const cookie = `sarvel-${port}=${token}`;
  return {
    url: `${origin}/open?token=${token}`,
    origin,
    fetch: (path, init = {}) => fetch(origin + path, { ...init, headers: { ...init.headers, cookie } }),
  };
}

/**
 * Starts the executable named by SARVEL_EXE on any free port, without opening a browser, with
 * fresh APPDATA / XDG_CONFIG_HOME / HOME folders so it never touches the user's settings.
 * Resolves once the app has said the port it listens on, so no other process can pass for it.
 * @param {{ env?: Record<string, string>, folder?: string, port?: number }} [options] extra
 *   environment for the process; the folders of an earlier run to start with, which the caller
 *   then removes; a port to take instead of any free one (to start again where a stopped app was)
 * @returns {Promise<Awaited<ReturnType<typeof launchOf>> & { port: number, dataDir: string,
 *   stop: () => Promise<void>, cut: () => Promise<void> }>} as launchOf; stop ends the process and
 *   removes the folders it made; cut kills the process and leaves the folders
 */
export async function startApp({ env = {}, folder, port: wanted = 0 } = {}) {
  const exe = process.env.SARVEL_EXE;
  if (!exe) throw new Error('SARVEL_EXE must name the built sarvel-price-manager executable');
  const dataDir = folder ?? await mkdtemp(join(tmpdir(), 'sarvel-e2e-'));
  const child = spawn(exe, [], {
    env: {
      ...process.env,
      HOME: dataDir,
      APPDATA: dataDir,
      XDG_CONFIG_HOME: dataDir,
      XDG_DATA_HOME: dataDir,
      // The price list kept on disk would offer itself to every fresh browser of a test; the
      // tests of that copy turn it back on with "0".
      SARVEL_TEST_NO_KEPT_LIST: '1',
      ...env,
      SARVEL_TEST_PORT: String(wanted),
      SARVEL_TEST_PRINT_PORT: '1',
      SARVEL_TEST_NO_BROWSER: '1',
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));

  const end = async (signal) => {
    if (child.exitCode === null && child.signalCode === null) child.kill(signal);
    await exited;
  };
  const stop = async () => {
    await end('SIGTERM');
    if (!folder) await rm(dataDir, { recursive: true, force: true });
  };
  // Ends the program at once, as a power cut would, leaving its folder as it was.
  const cut = () => end('SIGKILL');
  let port;
  try {
    port = await portSaid(child.stdout, exited, () => stderr);
  } catch (error) {
    await stop();
    throw error;
  }
  // The token is in its file before the port is said.
  return { ...(await launchOf(dataDir, port)), port, dataDir, stop, cut };
}

/**
 * The port in the app's first line of output; the socket listens by the time it is written.
 * Rejects when the app ends first or says nothing within READY_WITHIN_MS.
 */
function portSaid(stdout, exited, stderr) {
  return new Promise((resolve, reject) => {
    let said = '';
    const timer = setTimeout(() => reject(new Error(`the app said no port within ${READY_WITHIN_MS} ms`)),
      READY_WITHIN_MS);
    const done = (settle, value) => {
      clearTimeout(timer);
      stdout.removeAllListeners('data');
      settle(value);
    };
    stdout.on('data', (chunk) => {
      said += chunk;
      const end = said.indexOf('\n');
      if (end >= 0) done(resolve, Number(said.slice(0, end)));
    });
    exited.then((how) => done(reject, new Error(`the app ended before serving (${JSON.stringify(how)}): ${stderr()}`)));
  });
}

/**
 * Resolves with launchOf(appdata, port) once the program there answers it as this user's own
 * ("/whoami" with the cookie); rejects when `exited` settles first or the time runs out.
 * @param {string} appdata
 * @param {number} port
 * @param {Promise<object>} exited settles with how the process ended
 * @param {() => string} stderr what the process has written so far, for the error
 */
export async function waitUntilServing(appdata, port, exited, stderr) {
  let gone = null;
  exited.then((how) => { gone = how; });
  const deadline = Date.now() + READY_WITHIN_MS;
  for (;;) {
    if (gone) throw new Error(`the app ended before serving (${JSON.stringify(gone)}): ${stderr()}`);
    try {
      const app = await launchOf(appdata, port);
      const reply = await app.fetch('/whoami', { redirect: 'manual' });
      await reply.arrayBuffer();
      if (reply.status === 204) return app;
    } catch {
      // no token yet, or not listening yet
    }
    if (Date.now() > deadline) throw new Error(`the app did not answer on port ${port} within ${READY_WITHIN_MS} ms`);
    await new Promise((resolve) => setTimeout(resolve, POLL_MS));
  }
}

/**
 * Debian's Chromium, headless, with background traffic off.
 * @returns {Promise<import('playwright-core').Browser>}
 */
export function launchBrowser() {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}

/**
 * Opens `url` in a fresh browser context (its own IndexedDB and localStorage) at 1366×768.
 * Uncaught exceptions and unhandled rejections of the page are collected in `errors`; alert,
 * confirm and prompt dialogs in `dialogs` (type and message), answered by `acceptDialogs`.
 * `close()` closes the context and then throws when the page had an uncaught error.
 * @param {import('playwright-core').Browser} browser
 * @param {string} url
 * @param {import('playwright-core').BrowserContextOptions & { beforeLoad?: (page: import('playwright-core').Page) => Promise<void> }} [options]
 *   context options; beforeLoad runs on the page before it is first navigated (e.g. page.clock)
 */
export async function openPage(browser, url, { beforeLoad, ...contextOptions } = {}) {
  const context = await browser.newContext({ viewport: { width: 1366, height: 768 }, ...contextOptions });
  const page = await context.newPage();
  const session = {
    context,
    page,
    errors: [],
    dialogs: [],
    acceptDialogs: true,
    async close() {
      await context.close();
      if (session.errors.length) throw new Error(`uncaught errors in the page:\n${session.errors.join('\n')}`);
    },
  };
  page.on('pageerror', (error) => session.errors.push(error));
  page.on('dialog', (dialog) => {
    session.dialogs.push({ type: dialog.type(), message: dialog.message() });
    // A dialog still open when its page closes is gone before it can be answered.
    return (session.acceptDialogs ? dialog.accept() : dialog.dismiss()).catch(() => {});
  });
  if (beforeLoad) await beforeLoad(page);
  await page.goto(url);
  return session;
}

// Only a page that never shows the awaited dialogs ever reaches it.
const DIALOGS_WITHIN_MS = 20000;

/**
 * Resolves with the messages of the dialogs that `session` shows from now on, once `count` of them
 * have been and the page has finished the step that the last one ended; rejects when they have not
 * all come within DIALOGS_WITHIN_MS.
 * @param {Awaited<ReturnType<typeof openPage>>} session
 * @param {number} count
 * @returns {Promise<string[]>}
 */
export function nextDialogs(session, count) {
  const { page, dialogs } = session;
  const seen = dialogs.length;
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      page.off('dialog', onDialog);
      reject(new Error(`${dialogs.length - seen} of ${count} dialogs came: ${JSON.stringify(dialogs.slice(seen))}`));
    }, DIALOGS_WITHIN_MS);
    function onDialog() {
      if (dialogs.length - seen < count) return;
      page.off('dialog', onDialog);
      clearTimeout(timer);
      // openPage's own listener answered the dialog first; the page runs this evaluation only
      // once it has finished the step that the dialog ended.
      resolve(page.evaluate(() => 0).then(() => dialogs.slice(seen).map((d) => d.message)));
    }
    page.on('dialog', onDialog);
  });
}

/**
 * A `beforeLoad` for `openPage` that puts these local-storage items in place before the page
 * first starts, as an earlier session of the page would have left them; reloads keep what the
 * page itself stored since.
 * @param {Record<string, string>} items key and stored text
 * @returns {(page: import('playwright-core').Page) => Promise<void>}
 */
export function seedLocalStorage(items) {
  return (page) => page.addInitScript((entries) => {
    if (sessionStorage.getItem('harness-seeded')) return;
    sessionStorage.setItem('harness-seeded', '1');
    for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
  }, items);
}

/**
 * Starts the app and the browser before the file's tests and ends both after them.
 * @returns {{ app: Awaited<ReturnType<typeof startApp>>, browser: import('playwright-core').Browser }}
 *   filled in once the tests run
 */
export function appForTests() {
  const running = {};
  before(async () => {
    running.app = await startApp();
    running.browser = await launchBrowser();
  });
  after(async () => {
    await running.browser?.close();
    await running.app?.stop();
  });
  return running;
}
