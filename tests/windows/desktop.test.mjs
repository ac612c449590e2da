// The Windows program's place on the desktop, under wine: the tray menu's entries chosen through
// the tests' command file, the Run key they turn on and off, and the shortcuts of the first start.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { appendFile, copyFile, mkdir, mkdtemp, readFile, rm } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir, userInfo } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { freePort } from '../page/e2e/harness.mjs';
import { runWindowsApp, startWindowsApp, windowsPath } from './wine.mjs';

const run = promisify(execFile);
const RUN_KEY = 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run';
const LINK = 'Sarvel Price Manager.lnk';
const QUESTION = 'میان‌بری برای Sarvel Price Manager روی میز کار ساخته شود؟';
// Where wine keeps this user's Start menu and desktop.
const user = join(process.env.WINEPREFIX ?? '', 'drive_c', 'users', userInfo().username);
const startMenuLink = join(user, 'AppData', 'Roaming', 'Microsoft', 'Windows', 'Start Menu', 'Programs', LINK);
const desktopLink = join(user, 'Desktop', LINK);

let home;
let appdata;
before(async () => {
  home = await mkdtemp(join(tmpdir(), 'sarvel-desktop-'));
  appdata = join(home, 'AppData');
  await mkdir(appdata);
  await Promise.all([startMenuLink, desktopLink].map((link) => rm(link, { force: true })));
  await run('wine', ['reg', 'delete', RUN_KEY, '/v', 'SarvelPriceManager', '/f']).catch(() => {});
});
after(async () => {
  await Promise.all([startMenuLink, desktopLink].map((link) => rm(link, { force: true })));
  if (home) await rm(home, { recursive: true, force: true });
});

/** The program's Run value, or null when it has none. */
async function runValue() {
  try {
    const { stdout } = await run('wine', ['reg', 'query', RUN_KEY, '/v', 'SarvelPriceManager']);
    return stdout.match(/REG_SZ\s+(.*?)\r?$/m)[1];
  } catch {
    return null;
  }
}

/** Whether a server of ours can listen on `port` now. */
function free(port) {
  return new Promise((resolve) => {
    const probe = createServer();
    probe.once('error', () => resolve(false));
    probe.listen(port, '127.0.0.1', () => probe.close(() => resolve(true)));
  });
}

/** Whether the shortcut file names `exe` (a Windows path), in either of the forms a .lnk holds. */
async function names(link, exe) {
  const bytes = await readFile(link);
  return bytes.includes(Buffer.from(exe, 'utf16le')) || bytes.includes(Buffer.from(exe, 'latin1'));
}

/**
 * Starts the program at `exe`, its APPDATA at `folder`, with the tray's command file, its
 * questions answered yes.
 * @returns {Promise<{ file: string, program: ReturnType<typeof runWindowsApp> }>} the file to add commands to
 */
async function withTray(exe = process.env.SARVEL_WINDOWS_EXE, folder = appdata) {
  const file = join(home, 'tray-commands');
  await rm(file, { force: true });
  const program = runWindowsApp(folder, {
    SARVEL_TEST_PORT: String(await freePort()),
    SARVEL_TEST_NO_BROWSER: '1',
    SARVEL_TEST_TRAY_COMMANDS: windowsPath(file),
    SARVEL_TEST_ANSWER: 'yes',
  }, exe);
  return { file, program };
}

describe('the tray icon and the shortcuts under wine', () => {
  it('«خروج» ends serving cleanly: the process ends with 0 and the port is free', async () => {
    const file = join(home, 'quit-commands');
    const app = await startWindowsApp(appdata, { SARVEL_TEST_TRAY_COMMANDS: windowsPath(file) });
    try {
      assert.equal((await app.fetch('/app/')).status, 200);
      await appendFile(file, 'quit\n');
      assert.deepEqual(await app.exited, { code: 0, signal: null });
      assert.equal(await free(app.port), true, 'the port is free');
    } finally {
      await app.stop();
    }
  });

  it('«اجرا هنگام ورود به ویندوز» puts the program in the Run key and takes it out again', async () => {
    const exe = windowsPath(process.env.SARVEL_WINDOWS_EXE);
    for (const want of [`"${exe}"`, null]) {
      const { program, file } = await withTray();
      await appendFile(file, 'logon\nquit\n');
      assert.deepEqual(await program.exited, { code: 0, signal: null }, program.stderr());
      assert.equal(await runValue(), want);
    }
  });

  it('the first start makes the Start menu shortcut and asks once for the desktop one; a moved program mends both', async () => {
    const exe = windowsPath(process.env.SARVEL_WINDOWS_EXE);
    // A user of its own, who was never asked; no shortcut left by the other tests' starts.
    const fresh = join(home, 'fresh', 'AppData');
    const questions = join(home, 'fresh', 'questions');
    await mkdir(fresh, { recursive: true });
    await Promise.all([startMenuLink, desktopLink].map((link) => rm(link, { force: true })));
    const first = await withTray(undefined, fresh);
    await appendFile(first.file, 'quit\n');
    assert.equal((await first.program.exited).code, 0);
    assert.deepEqual((await readFile(questions, 'utf8')).split('\n'), [QUESTION, '']);
    assert.ok(await names(startMenuLink, exe), 'the Start menu shortcut names the program');
    assert.ok(await names(desktopLink, exe), 'the desktop shortcut, answered yes, names the program');

    const moved = join(home, 'منتقل‌شده', 'SarvelPriceManager.exe');
    await mkdir(join(home, 'منتقل‌شده'));
    await copyFile(process.env.SARVEL_WINDOWS_EXE, moved);
    const second = await withTray(moved, fresh);
    await appendFile(second.file, 'quit\n');
    assert.equal((await second.program.exited).code, 0);
    assert.deepEqual((await readFile(questions, 'utf8')).split('\n'), [QUESTION, ''], 'asked once only');
    for (const link of [startMenuLink, desktopLink]) {
      assert.ok(await names(link, windowsPath(moved)), `${link} names the moved program`);
    }
  });
});
