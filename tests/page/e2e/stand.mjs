// The WooCommerce stand-in store as a process for the browser tests: build/wcstand-server on a
// free port, steered through its control routes under "/__stand/".
import { spawn } from 'node:child_process';
import { dirname, join } from 'node:path';
import { createInterface } from 'node:readline';

/**
 * Starts wcstand-server (next to SARVEL_EXE) and resolves once it prints its port.
 * @param {{ key?: string, secret?: string, data?: string }} [options] credentials it accepts and
 *   a catalog file to start with
 * @returns {Promise<{ url: string, key: string, secret: string, control: (method: string, path: string, body?: unknown) => Promise<any>, stop: () => Promise<void> }>}
 *   url is the store's address as a shop owner types it; control calls a "/__stand/" route
 *   (path without that prefix) and returns its JSON reply
 */
export async function startStand({ key = 'ck_e2e', secret = 'cs_e2e', data } = {}) {
  const exe = join(dirname(process.env.SARVEL_EXE ?? ''), 'wcstand-server');
  const args = ['--key', key, '--secret', secret, ...(data ? ['--data', data] : [])];
  const child = spawn(exe, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  const port = await new Promise((resolve, reject) => {
    createInterface({ input: child.stdout }).once('line', resolve);
    child.once('error', reject);
    exited.then((code) => reject(new Error(`wcstand-server ended (${code}): ${stderr}`)));
  });
  const url = `http://127.0.0.1:${port}`;
  return {
    url,
    key,
    secret,
    async control(method, path, body) {
      const reply = await fetch(`${url}/__stand/${path}`, {
        method,
        ...(body === undefined ? {} : { body: JSON.stringify(body) }),
      });
      const json = await reply.json();
      if (!reply.ok) throw new Error(`${method} /__stand/${path}: ${JSON.stringify(json)}`);
      return json;
    },
    async stop() {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
      await exited;
    },
  };
}
