// Taking back the last push: the server keeps the values the store held before the last update
// (or the drafts it created), and this button writes them back after a confirmation.
import { $ } from '../shared/dom.js';
import { fmt, stampText } from '../shared/format.js';
import { wooApi, wooStorePost, wooSetFailure, wooSetStatus } from './api.js';
import { pushStatus, showPushResults } from './results.js';
import { undoQuestion } from './questions.js';

/** @type {{count: number, kind?: string, time?: number}} what the server keeps */
let kept = { count: 0 };

/** Asks the server what there is to take back, and enables the button when there is something. */
export async function refreshLastPush() {
  try {
    kept = await wooApi('/woo/last-push');
  } catch {
    kept = { count: 0 };
  }
  const button = $('wooUndo');
  button.disabled = !(Number(kept.count) > 0);
  button.title = button.disabled ? 'چیزی برای بازگرداندن نیست.'
    : `${fmt(kept.count)} کالا، ${stampText(new Date(Number(kept.time) * 1000))}`;
}

/** Writes back what the store held before the last push, after a confirmation naming the count. */
export async function undoLastPush() {
  await refreshLastPush();
  const count = Number(kept.count) || 0;
  if (count === 0) {
    wooSetStatus('به‌روزرسانی‌ای برای بازگرداندن نمانده است.', 'err');
    return;
  }
  if (!confirm(undoQuestion(count, kept.kind))) return;
  wooSetStatus('در حال بازگرداندن ' + fmt(count) + ' کالا...', 'info');
  try {
    const reply = await wooStorePost('/woo/undo', {});
    const { text, kind } = pushStatus('بازگرداندن تمام شد: ', reply);
    wooSetStatus(text, kind);
    showPushResults([], reply);
  } catch (error) {
    wooSetFailure('خطا در بازگرداندن: ', error);
  }
  await refreshLastPush();
}
