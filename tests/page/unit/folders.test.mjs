// The page's folder rule, read from its import lines: core imports only core; output, exchange
// and sync import core and not each other, except that the bundles may use the catalog; main.js
// alone imports every folder.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';

const PAGE = join(dirname(fileURLToPath(import.meta.url)), '../../../page');
const FOLDERS = ['core', 'output', 'exchange', 'sync'];
const EXCEPTIONS = new Set(['exchange/bundles.js -> output/catalog-download.js']);

/** The folder-relative targets of a module's relative imports and re-exports. */
function importsOf(file) {
  const source = readFileSync(join(PAGE, file), 'utf8');
  const targets = [...source.matchAll(/^\s*(?:import|export)\b[^'"]*?\bfrom\s+['"](\.[^'"]+)['"]/gms)]
    .map((m) => m[1]);
  return targets.map((t) => relative(PAGE, join(PAGE, dirname(file), t)).replaceAll('\\', '/'));
}

/** The import lines that break the rule, as "file -> target". */
function breaches() {
  const found = [];
  for (const folder of FOLDERS) {
    for (const name of readdirSync(join(PAGE, folder)).filter((n) => n.endsWith('.js'))) {
      const file = `${folder}/${name}`;
      for (const target of importsOf(file)) {
        const to = target.split('/')[0];
        const line = `${file} -> ${target}`;
        if (to !== folder && to !== 'core' && !EXCEPTIONS.has(line)) found.push(line);
      }
    }
  }
  return found;
}

describe('the page folders', () => {
  it('import only their own folder and core', () => assert.deepEqual(breaches(), []));

  it('are all imported by main.js', () => {
    const used = new Set(importsOf('main.js').map((t) => t.split('/')[0]));
    assert.deepEqual(FOLDERS.filter((f) => !used.has(f)), []);
  });
});
