// "خروجی Excel" in Chromium against the real executable, the downloaded workbook then opened in
// LibreOffice: a reader this project did not write, so what it shows is what a user would see.
import { before, after, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { promisify } from 'node:util';
import { appForTests } from './harness.mjs';
import { openPriceBook } from './pricebook-helpers.mjs';
import { EXPORT_FIXTURE } from '../fixtures/export-products.mjs';
import { EXPORT_HEADERS, NO_CATEGORY_HEADING } from '../../../page/exchange/xlsx-export.js';

const CAPTION = 'مشاهده محصول';
const unescape = (s) => s.replace(/&(lt|gt|quot|apos|amp);/g, (_, e) => ({ lt: '<', gt: '>', quot: '"', apos: "'", amp: '&' })[e]);

const running = appForTests();

describe('the exported workbook in LibreOffice', () => {
  let dir;
  let csv;
  let flat;

  before(async () => {
    const s = await openPriceBook(running.browser, running.app.url, { products: EXPORT_FIXTURE });
    const [download] = await Promise.all([s.page.waitForEvent('download'), s.page.click('button:text-is("خروجی Excel")')]);
    assert.equal(download.suggestedFilename(), 'Sarvel-Price-List.xlsx');
    dir = await mkdtemp(join(tmpdir(), 'xlsx-export-'));
    const book = join(dir, 'Sarvel-Price-List.xlsx');
    await download.saveAs(book);
    await s.close();
    const convert = (to) => promisify(execFile)('soffice', [
      `-env:UserInstallation=${pathToFileURL(join(dir, 'profile'))}`,
      '--headless', '--convert-to', to, '--outdir', dir, book,
    ], { timeout: 120_000 });
    // Comma-separated, double-quoted, UTF-8 (character set 76), from the first line.
    await convert('csv:Text - txt - csv (StarCalc):44,34,76,1');
    await convert('fods');
    csv = await readFile(join(dir, 'Sarvel-Price-List.csv'), 'utf8');
    flat = await readFile(join(dir, 'Sarvel-Price-List.fods'), 'utf8');
  });

  after(() => rm(dir, { recursive: true, force: true }));

  it('shows the header, the category headings and every product row with its price', () => {
    const parse = (line) => [...line.matchAll(/("((?:[^"]|"")*)"|[^,]*)(,|$)/g)]
      .slice(0, 8).map(([, raw, quoted]) => (quoted !== undefined ? quoted.replace(/""/g, '"') : raw));
    const lines = csv.trimEnd().split(/\r?\n/).map(parse);
    const heading = (text) => [text, '', '', '', '', '', '', ''];
    assert.deepEqual(lines, [
      EXPORT_HEADERS,
      heading(NO_CATEGORY_HEADING),
      ['1', '', '', 'بی دسته دو', '', NO_CATEGORY_HEADING, '0', ''],
      ['2', CAPTION, '', 'بی دسته یک', 'خطخراب', NO_CATEGORY_HEADING, '300', 'موجود'],
      heading('ذخیره‌سازی'),
      ['3', '', 'HD-2', 'هارد', '', 'ذخیره‌سازی', '12.5', 'ناموجود'],
      heading('لوازم جانبی'),
      ['4', '', 'CB-3', 'کابل', '', 'لوازم جانبی', '0', 'موجود'],
      ['5', CAPTION, 'KB-100', 'کیبورد & ماوس <بی‌سیم>', 'رنگ "مشکی" و \'سفید\'', 'لوازم جانبی', '1250000', 'موجود'],
    ]);
  });

  it('keeps the links on their captions, the merged headings, right-to-left and A4 fitted to width', () => {
    const links = [...flat.matchAll(/<text:a xlink:href="([^"]*)"[^>]*>([^<]*)<\/text:a>/g)]
      .map(([, href, caption]) => [unescape(href), caption]);
    assert.deepEqual(links, [
      ['https://shop.test/محصول/۴', CAPTION],
      ['https://shop.test/p?id=1&ref=list', CAPTION],
    ]);
    assert.equal(flat.match(/table:number-columns-spanned="8"/g).length, 3);
    const tableStyle = flat.match(/<table:table table:name="لیست قیمت" table:style-name="([^"]+)"/)[1];
    assert.match(flat, new RegExp(`style:name="${tableStyle}" style:family="table"[^>]*>\\s*<style:table-properties [^>]*style:writing-mode="rl-tb"`));
    assert.match(flat, /fo:page-width="8.26\d*in" fo:page-height="11.69\d*in"/);
    assert.match(flat, /style:print-orientation="portrait"/);
    assert.match(flat, /style:scale-to-X="1"/);
  });
});
