// The program's version is written in package.json, where the Windows build reads it for the
// executable's version resource; the page shows it and its backups carry it, and they must agree.
import { it } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { BACKUP_VERSION } from '../../../page/exchange/backup-file.js';

const read = (path) => readFileSync(new URL(`../../../${path}`, import.meta.url), 'utf8');

it('the page, its backups and the executable give the same version', () => {
  const { version } = JSON.parse(read('package.json'));
  const page = read('page/index.html');
  assert.equal(page.match(/<title>.*نسخه (\S+)<\/title>/)[1], version);
  assert.equal(page.match(/<div class="version">نسخه (\S+) /)[1], version);
  assert.equal(BACKUP_VERSION, version);
});
