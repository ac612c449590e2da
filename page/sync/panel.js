// The sync panel's dialog: opening and closing, the connection form, the connection test and the
// full read of the store's catalog with its SKU summary.
import { $ } from '../shared/dom.js';
import { fmt } from '../shared/format.js';
import { closeOnVeil, hideDialog } from '../shared/dialog.js';
import { allProducts } from '../shared/products.js';
import { messageOf } from '../shared/errors.js';
import { wooApi, wooPost, wooStoreApi, wooSetFailure, wooSetStatus } from './api.js';
import { wireProgress } from './progress.js';
import { syncState } from './state.js';
import { showWooStats } from './stats.js';
import { renderWooMatchedTable, renderWooRows, showResultFilters } from './review.js';
import { keepStoreSales, setKeepStoreSales } from './keep-sales.js';
import { scanCounts } from './items.js';
import { skippedGroupsNote } from './questions.js';
import { refreshLastPush } from './undo.js';

/** Shows the dialog and refills the form from the saved connection (never the secret). */
export async function openWooModal() {
  $('wooModal').classList.add('show');
  wooSetStatus('در حال خواندن تنظیمات اتصال...', 'info');
  $('wooSecret').value = '';
  refreshLastPush();
  try {
    const config = await wooApi('/woo/config');
    $('wooUrl').value = config.url || '';
    $('wooKey').value = config.key || '';
    wooSetStatus(config.configured
      ? 'تنظیمات اتصال ذخیره شده است. برای ایجاد پیش‌نویس و تغییر قیمت/موجودی، API Key باید Read/Write باشد.'
      : 'اطلاعات اتصال را وارد کنید.', 'info');
  } catch (error) {
    wooSetStatus('خطا: ' + messageOf(error), 'err');
  }
}

/** Hides the dialog; its state, summary and tables stay as they are. */
export function closeWooModal() {
  hideDialog('wooModal');
}

/**
 * Closes the dialog on a click on its veil; wires the progress box's stop button and the choice
 * to keep the store's sales, which redraws the review under it.
 */
export function wireSyncPanel() {
  closeOnVeil('wooModal', closeWooModal);
  wireProgress();
  const keep = $('wooKeepSales');
  keep.checked = keepStoreSales();
  keep.addEventListener('change', () => {
    setKeepStoreSales(keep.checked);
    if (syncState.records.length === 0) return;
    renderWooMatchedTable();
    renderWooRows();
  });
}

/** Saves the form; an empty secret keeps the one already stored. */
export async function saveWooConfig() {
  const field = (id) => $(id).value.trim();
  try {
    await wooPost('/woo/config', { url: field('wooUrl'), key: field('wooKey'), secret: field('wooSecret') });
    $('wooSecret').value = '';
    wooSetStatus('تنظیمات اتصال ذخیره شد.', 'ok');
  } catch (error) {
    wooSetStatus('خطا در ذخیره اتصال: ' + messageOf(error), 'err');
  }
}

/** Tests the saved connection (not the form): the server retries for about a minute before it gives up. */
export async function testWooConnection() {
  wooSetStatus('در حال اتصال...', 'info');
  try {
    await wooStoreApi('/woo/test');
    wooSetStatus('اتصال موفق است.', 'ok');
  } catch (error) {
    wooSetFailure('اتصال ناموفق: ', error);
  }
}

/** Reads the store's whole catalog and counts the SKUs on both sides. The result table waits for a filter. */
export async function scanFullWooCatalog() {
  wooSetStatus('در حال خواندن همه محصولات سایت؛ برای سایت‌های بزرگ ممکن است کمی زمان ببرد...', 'info');
  try {
    const reply = await wooStoreApi('/woo/all');
    syncState.siteItems = reply.items || [];
    syncState.scanAt = Number(reply.scan?.at) || 0;
    showResultFilters();
    const siteTotal = Number(reply.total) || syncState.siteItems.length;
    const { common, pageOnly, siteOnly } = scanCounts(allProducts(), syncState.siteItems);
    showWooStats([
      ['کل محصولات سایت', siteTotal],
      ['کل کالاهای Sarvel', allProducts().length],
      ['SKU مشترک', common],
      ['فقط در Sarvel', pageOnly],
      ['فقط در سایت (با تنوع‌ها)', siteOnly],
    ]);
    wooSetStatus('خواندن کاتالوگ سایت کامل شد: ' + fmt(siteTotal) + ' محصول دریافت شد.' +
      skippedGroupsNote(Number(reply.variation_groups_skipped) || 0), 'ok');
  } catch (error) {
    wooSetFailure('خطا در خواندن کل محصولات سایت: ', error);
  }
}
