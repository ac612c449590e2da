// Bundles the page's modules, its styles and JSZip into one self-contained index.html.
// Usage: node page/build.mjs <output path>
import { build } from 'esbuild';
import { readFile, writeFile, mkdir, readdir } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const out = process.argv[2];
if (!out) {
  console.error('usage: node page/build.mjs <output path>');
  process.exit(2);
}

const script = await build({
  entryPoints: [join(here, 'main.js')],
  bundle: true,
  format: 'iife',
  target: 'chrome100',
  charset: 'utf8',
  minify: true,
  legalComments: 'inline',
  write: false,
});
// Inside an inline <script>, "</script" would end the element early.
const js = script.outputFiles[0].text.replace(/<\/(script)/gi, '<\\/$1');

const styleDir = join(here, 'styles');
// base.css first (properties and element defaults that the regions refine), print.css last
// (its rules override the regions'), the regions in between by name.
const rank = (f) => (f === 'base.css' ? 0 : f === 'print.css' ? 2 : 1);
const sheets = (await readdir(styleDir))
  .filter((f) => f.endsWith('.css'))
  .sort((a, b) => rank(a) - rank(b) || a.localeCompare(b));
const css = (await Promise.all(sheets.map((f) => readFile(join(styleDir, f), 'utf8')))).join('\n');

const shell = await readFile(join(here, 'index.html'), 'utf8');
const html = shell
  .replace('<!--styles-->', () => `<style>\n${css}</style>`)
  .replace('<!--script-->', () => `<script>\n${js}</script>`);

await mkdir(dirname(out), { recursive: true });
await writeFile(out, html);
