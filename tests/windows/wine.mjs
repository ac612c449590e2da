// The Windows executable under wine, for the browser tests: started with an APPDATA folder
// of the test's own, on a free port, and ended by its process id.
import { spawn } from 'node:child_process';
import { readdir, readFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { freePort, waitUntilServing } from '../page/e2e/harness.mjs';

/** A Linux path as wine's programs see it: the whole file system is drive Z:. */
export function windowsPath(path) {
  return `Z:${path.replaceAll('/', '\\')}`;
}

/**
 * Runs SARVEL_WINDOWS_EXE (or `exe`) under wine with APPDATA at `appdata` (a Linux folder) and
 * the test switches in `env`. wine puts its own APPDATA into a program started from Linux, so the
 * program is started by wine's cmd, which sets the variable first. The program's questions are
 * never shown but recorded in "questions" beside `appdata`, and answered no unless `env` says.
 * @returns {{ exited: Promise<{code: number, signal: string}>, stderr: () => string }} its end, and what it wrote
 */
export function runWindowsApp(appdata, env, exe = process.env.SARVEL_WINDOWS_EXE) {
  if (!exe) throw new Error('SARVEL_WINDOWS_EXE must name the built SarvelPriceManager.exe');
  const line = `set APPDATA=${windowsPath(appdata)}&& ${windowsPath(exe)}`;
  const questions = windowsPath(join(dirname(appdata), 'questions'));
  // wine reads the command line in the locale's encoding: UTF-8 carries a Persian path.
  const child = spawn('wine', ['cmd', '/c', line], {
    env: { ...process.env, SARVEL_TEST_QUESTIONS: questions, ...env, LANG: 'C.UTF-8', LC_ALL: 'C.UTF-8' },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let said = '';
  child.stderr.on('data', (chunk) => { said += chunk; });
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  return { exited, stderr: () => said };
}

/**
 * The Linux process ids of the programs started by `runWindowsApp` with this port: wine runs
 * each Windows process as a Linux one named by the program's path, with the environment it
 * was started with.
 */
async function processesOn(port) {
  const exe = process.env.SARVEL_WINDOWS_EXE;
  const found = [];
  for (const pid of await readdir('/proc')) {
    if (!/^\d+$/.test(pid)) continue;
    try {
      const [cmdline, environ] = await Promise.all([
        readFile(`/proc/${pid}/cmdline`, 'utf8'),
        readFile(`/proc/${pid}/environ`, 'utf8'),
      ]);
      const program = cmdline.replace(/[\0 ]+$/, '');
      if (program === windowsPath(exe) && environ.split('\0').includes(`SARVEL_TEST_PORT=${port}`)) {
        found.push(Number(pid));
      }
    } catch {
      // gone meanwhile, or not ours to read
    }
  }
  return found;
}

/**
 * Starts the program and resolves once it answers as this user's own.
 * @returns {Promise<Awaited<ReturnType<typeof waitUntilServing>> & { port: number, exited: Promise<object>,
 *   stop: () => Promise<void> }>}
 */
export async function startWindowsApp(appdata, env = {}) {
  const port = await freePort();
  const { exited, stderr } = runWindowsApp(appdata, { SARVEL_TEST_PORT: String(port), SARVEL_TEST_NO_BROWSER: '1', ...env });
  const stop = async () => {
    for (const pid of await processesOn(port)) process.kill(pid, 'SIGTERM');
    await exited;
  };
  try {
    return { ...(await waitUntilServing(appdata, port, exited, stderr)), port, exited, stop };
  } catch (error) {
    await stop();
    throw error;
  }
}
