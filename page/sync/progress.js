// Following a store operation while it runs: the page names it with an id of its own, reads its
// counters from the server once a second into the progress box, and asks it to stop from the
// box's button "توقف". Several operations may run at once; the box follows the last one started.
import { $, on } from '../shared/dom.js';
import { fmt } from '../shared/format.js';

/** How often the counters are read, in milliseconds. */
const POLL_MS = 1000;

/**
 * A new operation id: letters, digits and '-', well under the server's 64 characters.
 * @returns {string}
 */
export function newOpId() {
  return Date.now().toString(36) + '-' + Math.random().toString(36).slice(2, 10);
}

/**
 * The path with the operation's id as its query parameter "op".
 * @param {string} path
 * @param {string} id
 * @returns {string}
 */
export function withOp(path, id) {
  return path + (path.includes('?') ? '&' : '?') + 'op=' + encodeURIComponent(id);
}

/**
 * What is done, in words: pages of the total, products and variations read, variable products
 * still to read, items written of the total; the parts with nothing to say are left out.
 * @param {object} p the server's counters ("/woo/progress")
 * @returns {string}
 */
export function progressText(p) {
  const n = (key) => Number(p?.[key]) || 0;
  const parts = [];
  if (n('pages_total') > 0) parts.push('صفحه ' + fmt(n('pages_read')) + ' از ' + fmt(n('pages_total')));
  if (n('products') > 0) parts.push(fmt(n('products')) + ' محصول');
  if (n('variations') > 0) parts.push(fmt(n('variations')) + ' متغیر');
  if (n('variable_left') > 0) parts.push(fmt(n('variable_left')) + ' محصول متغیر مانده');
  if (n('to_write') > 0) parts.push('نوشته‌شده ' + fmt(n('written')) + ' از ' + fmt(n('to_write')));
  if (n('pictures_total') > 0) parts.push('عکس ' + fmt(n('pictures')) + ' از ' + fmt(n('pictures_total')));
  if (p?.stopping) parts.push('در حال توقف...');
  return parts.join(' · ') || 'در حال آغاز...';
}

/**
 * The share done, from 0 to 1: pictures brought when the page counts pictures, items written
 * when the operation writes, else pages read.
 * @param {object} p
 * @returns {number}
 */
export function progressShare(p) {
  const n = (key) => Number(p?.[key]) || 0;
  const [done, total] = n('pictures_total') > 0 ? [n('pictures'), n('pictures_total')]
    : n('to_write') > 0 ? [n('written'), n('to_write')] : [n('pages_read'), n('pages_total')];
  return total > 0 ? Math.min(1, done / total) : 0;
}

/**
 * What the bar shows next: the share done, never less than it already showed. A scan learns of
 * the variation listings only as it reads, so its page total grows and the share alone would
 * fall back.
 * @param {number} shown the share the bar shows now
 * @param {object} p
 * @returns {number}
 */
export function forwardShare(shown, p) {
  return Math.max(shown, progressShare(p));
}

/** A store operation that ended because the user asked it to stop: no failure to report. */
export class StoppedByUser extends Error {}

/** The operation the box follows; null when none runs. */
let current = null;
/** The operation the user asked to stop. */
let stopAsked = null;

function draw(p) {
  const bar = $('wooProgressBar');
  bar.value = forwardShare(Number(bar.value) || 0, p);
  $('wooProgressText').textContent = progressText(p);
}

async function poll(id) {
  try {
    const response = await fetch(withOp('/woo/progress', id), { cache: 'no-store' });
    const p = await response.json();
    if (current === id && p.running) draw(p);
  } catch {
    // A missed reading is made up by the next one.
  }
}

/**
 * What a call run by {@link followed} may do with the box: show counters the page keeps itself
 * (for work of many server requests, each of which counts anew), and learn whether the user asked
 * to stop (between those requests, when none runs that the server could stop).
 * @typedef {{show: (p: object) => void, stopAsked: () => boolean}} Watch
 */

/**
 * Runs `call` with a new operation id while the progress box follows it, then hides the box
 * (unless a later operation took it over). A failure after the user asked it to stop comes back
 * as {@link StoppedByUser}. The box reads the server's counters, unless `polled` is false and the
 * call shows its own.
 * @template T
 * @param {(id: string, watch: Watch) => Promise<T>} call
 * @param {{polled?: boolean}} [how]
 * @returns {Promise<T>}
 */
export async function followed(call, { polled = true } = {}) {
  const id = newOpId();
  current = id;
  $('wooProgressBar').value = 0;
  draw({});
  $('wooProgress').hidden = false;
  const timer = polled ? setInterval(() => poll(id), POLL_MS) : undefined;
  const watch = {
    show: (p) => {
      if (current === id) draw(p);
    },
    stopAsked: () => stopAsked === id,
  };
  try {
    return await call(id, watch);
  } catch (error) {
    // The server says itself what a stop left as it was.
    throw stopAsked === id ? new StoppedByUser(error instanceof Error ? error.message : String(error)) : error;
  } finally {
    clearInterval(timer);
    if (current === id) {
      current = null;
      $('wooProgressBar').value = 1;
      $('wooProgress').hidden = true;
    }
  }
}

/** Asks the server to stop the operation the box follows; it ends after the requests in flight. */
export async function stopWooOperation() {
  if (!current) return;
  stopAsked = current;
  await fetch('/woo/stop', {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ op: current }),
    cache: 'no-store',
  }).catch(() => {});
}

/** Wires the box's stop button. */
export function wireProgress() {
  on('wooStop', 'click', stopWooOperation);
}
