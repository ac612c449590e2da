// A real WordPress + WooCommerce store for the sync tests, run on the loopback by the store script
// that sits beside this project (../shared/woocommerce/store.sh) in a folder of its own, and its
// REST API called directly to fill the store and to see what it holds.
import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

const run = promisify(execFile);
const REPO = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const STORE_SH = resolve(REPO, '../shared/woocommerce/store.sh');

/** Why the real store cannot run here, or '' when it can. */
export const storeMissing = existsSync(STORE_SH)
  ? ''
  : `no real store: ${STORE_SH} is absent (a clone on its own); the sync is tested against the stand-in only`;

/** Whether three ports from `base` are free on 127.0.0.1 now. */
async function freeFrom(base) {
  for (let port = base; port < base + 3; port++) {
    const free = await new Promise((done) => {
      const probe = createServer();
      probe.once('error', () => done(false));
      probe.listen(port, '127.0.0.1', () => probe.close(() => done(true)));
    });
    if (!free) return false;
  }
  return true;
}

async function threePorts() {
  for (;;) {
    const base = 20000 + Math.floor(Math.random() * 20000);
    if (await freeFrom(base)) return base;
  }
}

/**
 * Sets up a fresh store (about half a minute) and resolves once it answers.
 * @returns {Promise<{ url: string, rw: {key: string, secret: string}, ro: {key: string, secret: string},
 *   rest: (method: string, path: string, body?: unknown) => Promise<any>,
 *   slowdown: (name: 'save-ms'|'time-limit'|'slow-ms', value: number|null) => Promise<void>,
 *   stop: () => Promise<void> }>}
 *   url is the address a shop owner types (plain http that the store takes for https, as behind a
 *   proxy); rest calls "/wp-json/wc/v3/<path>" with the read/write key and returns the parsed reply,
 *   throwing on a status outside 2xx; slowdown writes or removes one of the store's switches
 */
export async function startStore() {
  const dir = await mkdtemp(join(tmpdir(), 'sarvel-store-'));
  const port = await threePorts();
  const env = { ...process.env, STORE_DIR: dir, STORE_PORT: String(port) };
  const stop = async () => {
    await run('bash', [STORE_SH, 'stop'], { env }).catch(() => {});
    await rm(dir, { recursive: true, force: true });
  };
  try {
    await run('bash', [STORE_SH, 'setup'], { env, maxBuffer: 1 << 24 });
  } catch (error) {
    await stop();
    throw new Error(`the store did not set up: ${error.stderr || error.message}`);
  }
  const keys = JSON.parse(await readFile(join(dir, 'keys.json'), 'utf8'));
  const url = `http://127.0.0.1:${port + 1}`;
  const switches = join(dir, 'www/wp-content/mu-plugins');
  return {
    url,
    rw: keys.rw,
    ro: keys.ro,
    async rest(method, path, body) {
      const auth = Buffer.from(`${keys.rw.key}:${keys.rw.secret}`).toString('base64');
      const reply = await fetch(`${url}/wp-json/wc/v3/${path}`, {
        method,
        headers: { Authorization: `Basic ${auth}`, 'Content-Type': 'application/json' },
        ...(body === undefined ? {} : { body: JSON.stringify(body) }),
      });
      const text = await reply.text();
      if (!reply.ok) throw new Error(`${method} ${path}: HTTP ${reply.status} ${text.slice(0, 400)}`);
      return JSON.parse(text);
    },
    async slowdown(name, value) {
      if (value === null) await rm(join(switches, name), { force: true });
      else await writeFile(join(switches, name), String(value));
    },
    stop,
  };
}
