// The page's folder rule, read from its import lines: `shared` imports only `shared`; a feature
// imports `shared` and itself, never another feature (except that the bundles may use the
// catalog); main.js alone imports every folder. Features hear of each other's changes only
// through the change event of shared/products.js.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';

const PAGE = join(dirname(fileURLToPath(import.meta.url)), '../../../page');
const SHARED = 'shared';
const FEATURES = ['list', 'editor', 'categories', 'bulk-price', 'exchange', 'output', 'sync'];
const EXCEPTIONS = new Set(['exchange/bundles.js -> output/catalog-download.js']);

/** Each relative import or re-export of a module: as written, and as a page-relative path. */
function importsOf(file) {
  const source = readFileSync(join(PAGE, file), 'utf8');
  return [...source.matchAll(/^\s*(?:import|export)\b[^'"]*?\bfrom\s+['"](\.[^'"]+)['"]/gms)].map(([, written]) => ({
    written,
    target: relative(PAGE, join(PAGE, dirname(file), written)).replaceAll('\\', '/'),
  }));
}

/** The folders that hold modules. */
function moduleFolders() {
  return readdirSync(PAGE, { withFileTypes: true })
    .filter((entry) => entry.isDirectory() && readdirSync(join(PAGE, entry.name)).some((n) => n.endsWith('.js')))
    .map((entry) => entry.name);
}

/** The import lines that break the rule, each naming the file and its import. */
function breaches() {
  const found = [];
  for (const folder of [SHARED, ...FEATURES]) {
    for (const name of readdirSync(join(PAGE, folder)).filter((n) => n.endsWith('.js'))) {
      const file = `${folder}/${name}`;
      for (const { written, target } of importsOf(file)) {
        const to = target.split('/')[0];
        const allowed = to === folder || (folder !== SHARED && to === SHARED) || EXCEPTIONS.has(`${file} -> ${target}`);
        if (!allowed) found.push(`${file} imports '${written}' (${to === SHARED ? 'shared' : `the feature ${to}`})`);
      }
    }
  }
  return found;
}

describe('the page folders', () => {
  it('are shared and the features, nothing else', () => {
    assert.deepEqual(moduleFolders().sort(), [SHARED, ...FEATURES].sort());
  });

  it('shared imports only shared, and a feature only itself and shared', () => {
    const found = breaches();
    assert.deepEqual(found, [], `imports across the folder rule:\n${found.join('\n')}`);
  });

  it('are all imported by main.js', () => {
    const used = new Set(importsOf('main.js').map(({ target }) => target.split('/')[0]));
    assert.deepEqual([SHARED, ...FEATURES].filter((f) => !used.has(f)), []);
  });
});
