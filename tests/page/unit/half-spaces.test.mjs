// Persian words that carry a half-space (zero-width non-joiner) as Persian writes them: the page's
// and the server's sources must never hold one of them run together. The texts that users' files
// and stored records carry are data and keep the form they were written in.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';

const ROOT = new URL('../../../', import.meta.url).pathname;
const ZWNJ = '\u200c';

// Each word as written; the test looks for it with the half-spaces dropped.
const WORDS = [
  'می‌شود', 'می‌شوند', 'می‌توانید', 'می‌دهد', 'می‌دهید', 'نمی‌کند', 'نمی‌شوند', 'نمی‌شود',
  'دسته‌ها', 'دسته‌بندی', 'دسته‌بندی‌ها', 'دسته‌بندی‌ای', 'پیش‌نویس', 'پیش‌نویس‌ها', 'پیش‌نویس‌های', 'پیش‌نمایش',
  'به‌روزرسانی', 'به‌صورت', 'جست‌وجو', 'مرتب‌سازی', 'همگام‌سازی', 'انتخاب‌شده', 'تطبیق‌شده', 'تطبیق‌شده‌ای',
  'داده‌شده', 'تخفیف‌دار', 'مصرف‌کننده', 'وضعیت‌ها', 'قیمت‌ها', 'قیمت‌های', 'لینک‌ها', 'ستون‌ها', 'سایت‌های',
  'وب‌سایت', 'حرفه‌ای', 'تیک‌شان', 'ویرایش‌شان',
];
// Misspellings that lose the word's own letters, not only its half-space.
const MISSPELT = { 'بروزرسانی': 'به‌روزرسانی' };

// Data that must keep its form: header texts users' sheets carry, and the heading stored records
// and exported sheets hold for products without a category.
const DATA = [
  ['page/exchange/xlsx-columns.js', "category: ['دسته بندی', 'دستهبندی',"],
  ['page/exchange/xlsx-columns.js', "'قیمت تخفیفدار', 'قیمت تخفیف'"],
  ['page/exchange/xlsx-columns.js', "'قیمت مصرف کننده', 'قیمت مصرفکننده'"],
  ['page/exchange/xlsx-export.js', "header: 'دستهبندی'"],
  ['page/shared/categories.js', "NO_CATEGORY_HEADING = 'بدون دستهبندی'"],
];

function sources(dir, pattern) {
  return readdirSync(dir, { withFileTypes: true, recursive: true })
    .filter((e) => e.isFile() && pattern.test(e.name))
    .map((e) => join(e.parentPath ?? e.path, e.name));
}

const files = [
  ...sources(join(ROOT, 'page'), /\.js$/), join(ROOT, 'page/index.html'),
  ...sources(join(ROOT, 'server'), /\.(cpp|h)$/),
];

/**
 * The run-together words of one source text, each with the line it sits on.
 * @param {string} name the file's path from the project's root
 * @param {string} source
 * @returns {string[]}
 */
function runTogether(name, source) {
  let text = source.replace(/\\u200c/gi, ZWNJ);
  for (const [file, kept] of DATA) if (file === name) text = text.split(kept).join('');
  const wrong = [
    ...WORDS.map((w) => [w.replaceAll(ZWNJ, ''), w]),
    ...Object.entries(MISSPELT),
  ];
  const found = [];
  text.split('\n').forEach((line, i) => {
    for (const [bad, good] of wrong) {
      if (line.includes(bad)) found.push(`${name}:${i + 1}: «${bad}» should be «${good}» in ${line.trim().slice(0, 120)}`);
    }
  });
  return found;
}

describe('half-spaces', () => {
  it('finds the page and the server sources', () => {
    assert.ok(files.length > 50, String(files.length));
  });

  it('finds a run-together word and names its file and text', () => {
    assert.deepEqual(runTogether('x.js', "alert('دستهها میشود');\n"), [
      'x.js:1: «میشود» should be «می‌شود» in alert(\'دستهها میشود\');',
      'x.js:1: «دستهها» should be «دسته‌ها» in alert(\'دستهها میشود\');',
    ]);
    assert.deepEqual(runTogether('x.cpp', '"ذخیره\\u200cشده می\\u200cشود"'), []);
  });

  it('holds no word run together in the page or the server', () => {
    const found = files.flatMap((file) => runTogether(relative(ROOT, file), readFileSync(file, 'utf8')));
    assert.deepEqual(found, []);
  });
});
