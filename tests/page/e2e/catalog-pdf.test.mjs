// The printed catalog: each theme with 40 products printed to an A4 PDF by Chromium, checked
// page by page through the PDF's own text, and rendered to PNG under build/ for a person to see
// (catalog-<theme>-<page>.png: Persian shaped right to left, amounts left to right).
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from './harness.mjs';
import { sampleProducts, samplePictures, sampleSku, sampleCategoryTag } from './sample-products.mjs';
import { catalogHtml } from '../../../page/output/catalog.js';
import { catalogAmount } from '../../../page/output/catalog-prices.js';
import { DEFAULT_SETTINGS } from '../../../page/shared/settings.js';

const BUILD = fileURLToPath(new URL('../../../build/', import.meta.url));
const COUNT = 40;
const A4 = { width: 595.92, height: 842.88 }; // points

let browser;
let page;
let products;
let logo;
before(async () => {
  browser = await launchBrowser();
  page = await browser.newPage();
  const pictures = await samplePictures(page, 7);
  logo = pictures.pop();
  products = sampleProducts(COUNT, { pictures, withPictures: 30 });
  await mkdir(BUILD, { recursive: true });
});
after(() => browser?.close());

const pdfPages = (pdf) => Number(execFileSync('pdfinfo', [pdf], { encoding: 'utf8' }).match(/^Pages:\s+(\d+)/m)[1]);
const pageText = (pdf, n) => execFileSync('pdftotext', ['-f', String(n), '-l', String(n), pdf, '-'], { encoding: 'utf8' });
const pageSize = (pdf) => execFileSync('pdfinfo', [pdf], { encoding: 'utf8' }).match(/^Page size:\s+([\d.]+) x ([\d.]+)/m).slice(1).map(Number);

// The pages on which a token stands alone (not as part of a longer word or number).
function pagesWith(texts, token) {
  const alone = new RegExp(`(?<![\\w,])${token.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}(?![\\w,])`);
  return texts.flatMap((text, k) => (alone.test(text) ? [k + 1] : []));
}

describe('the printed catalog', () => {
  for (const theme of ['classic', 'modern', 'compact']) {
    it(`prints the ${theme} theme on A4 with no product row split between pages`, async () => {
      const settings = {
        ...DEFAULT_SETTINGS,
        storeName: 'فروشگاه نمونه سروش',
        listNumber: 12,
        phone: '021-88776655',
        website: 'shop.example',
        instagram: 'shop.example',
        color: '#7a2e8c',
        logoData: logo,
        theme,
      };
      const html = catalogHtml(products, settings, {
        interactive: false,
        adText: 'ارسال به سراسر کشور با پست پیشتاز\nقیمت‌ها تا پایان هفته معتبر است.',
        date: new Date('2024-03-20T12:00:00Z'),
      });
      await page.setContent(html);
      const pdf = `${BUILD}catalog-${theme}.pdf`;
      await writeFile(pdf, await page.pdf({ format: 'A4' }));

      const [width, height] = pageSize(pdf);
      assert.ok(Math.abs(width - A4.width) < 1 && Math.abs(height - A4.height) < 1, `A4, got ${width} x ${height}`);
      const count = pdfPages(pdf);
      assert.ok(count > 1, 'several pages, so that page breaks are put to the test');
      const texts = Array.from({ length: count }, (_, k) => pageText(pdf, k + 1));
      for (let n = 1; n <= count; n++) {
        execFileSync('pdftoppm', ['-png', '-r', '90', '-f', String(n), '-l', String(n), '-singlefile', pdf, `${BUILD}catalog-${theme}-${n}`]);
      }

      for (const p of products) {
        const sku = sampleSku(p.id);
        const mark = sku.replace('P', 'd');
        const pieces = [sku, `${mark}a`, `${mark}z`, catalogAmount(p.price, 'rial')];
        const where = pieces.map((piece) => pagesWith(texts, piece));
        assert.equal(new Set(where.flat()).size, 1, `${sku} row on one page: ${JSON.stringify(Object.fromEntries(pieces.map((x, k) => [x, where[k]])))}`);
        const tag = sampleCategoryTag(p.id);
        if (tag && (p.id - 1) % 8 === 0) {
          assert.deepEqual(pagesWith(texts, tag), where[0], `category ${tag} header on the page of its first product`);
        }
      }
    });
  }

  it('keeps a category header on the page of its first product, wherever the break falls', async () => {
    // One-line rows of a first group, then a second group: over more than a page's worth of
    // lengths, some length puts the second header last on a page unless it is kept with its row.
    const dir = await mkdtemp(join(tmpdir(), 'sarvel-pdf-'));
    const pdf = join(dir, 'catalog.pdf');
    for (let n = 10; n <= 40; n++) {
      const list = Array.from({ length: n }, (_, k) => ({ id: k + 1, sku: `A${k + 1}`, name: `کالا ${k + 1}`, category: 'گروه GA', price: 1000, status: 'موجود' }));
      list.push({ id: n + 1, sku: 'FIRSTB', name: 'کالای اول', category: 'گروه GB', price: 5, status: 'موجود' });
      await page.setContent(catalogHtml(list, DEFAULT_SETTINGS, { interactive: false }));
      await writeFile(pdf, await page.pdf({ format: 'A4' }));
      const texts = Array.from({ length: pdfPages(pdf) }, (_, k) => pageText(pdf, k + 1));
      assert.deepEqual(pagesWith(texts, 'GB'), pagesWith(texts, 'FIRSTB'), `${n} rows before the header`);
    }
    await rm(dir, { recursive: true });
  });
});
