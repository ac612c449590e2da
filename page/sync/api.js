// The sync panel's road to the local server, and its status line. The page never talks to the
// store itself: every action posts to a "/woo/" route and reports here.
import { $ } from '../shared/dom.js';
import { messageOf } from '../shared/errors.js';
import { serverMayBeGone } from '../shared/server-watch.js';
import { StoppedByUser, followed, withOp } from './progress.js';
import { refusalText } from './refusals.js';

/** The header of every JSON body the panel posts. */
const JSON_HEADERS = Object.freeze({ 'Content-Type': 'application/json' });

/**
 * One request to the local server, never answered from the browser's cache.
 * Rejects with the browser's own error when the server cannot be reached; with "پاسخ نامعتبر
 * از برنامه/سایت: " and the reply's start when the body is not JSON (whatever the status); with
 * the reply's "error", a store refusal explained (or "HTTP " and the status), when the status is
 * not a success; with the
 * empty-reply text when a success carries no body.
 * @param {string} path e.g. "/woo/config"
 * @param {RequestInit} [options] method, headers, body
 * @returns {Promise<any>} the parsed reply
 */
export async function wooApi(path, options = {}) {
  let response;
  try {
    response = await fetch(path, { ...options, cache: 'no-store' });
  } catch (error) {
    // No reply at all: the program may have been closed, which the page's banner then says.
    serverMayBeGone();
    throw error;
  }
  const text = await response.text();
  const empty = !text.trim();
  let reply;
  if (!empty) {
    try {
      reply = JSON.parse(text);
    } catch {
      throw new Error('پاسخ نامعتبر از برنامه/سایت: ' + text.slice(0, 180));
    }
  }
  if (!response.ok) throw new Error(reply?.error ? refusalText(reply.error) : 'HTTP ' + response.status);
  if (empty) throw new Error('پاسخ خالی دریافت شد. دوباره تلاش کنید.');
  return reply;
}

/**
 * Posts a JSON body to the local server.
 * @param {string} path
 * @param {object} body
 * @returns {Promise<any>}
 */
export function wooPost(path, body) {
  return wooApi(path, { method: 'POST', headers: JSON_HEADERS, body: JSON.stringify(body) });
}

/**
 * As wooApi, for a store operation: it is named with an id of its own, and the progress box
 * follows it (with its stop button) while it runs.
 * @param {string} path e.g. "/woo/all"
 * @param {RequestInit} [options]
 * @returns {Promise<any>}
 */
export function wooStoreApi(path, options = {}) {
  return followed((id) => wooApi(withOp(path, id), options));
}

/**
 * As wooPost, for a store operation.
 * @param {string} path
 * @param {object} body
 * @returns {Promise<any>}
 */
export function wooStorePost(path, body) {
  return wooStoreApi(path, { method: 'POST', headers: JSON_HEADERS, body: JSON.stringify(body) });
}

/**
 * Writes the status line, as plain text, in one of its three looks.
 * @param {string} text
 * @param {'info'|'ok'|'err'} [kind]
 */
export function wooSetStatus(text, kind = 'info') {
  const line = $('wooStatus');
  line.className = 'woo-status ' + kind;
  line.textContent = text;
}

/**
 * Says on the status line why a store operation ended without its result: a stop the user asked
 * for in plain words, anything else as an error after `opening`.
 * @param {string} opening
 * @param {unknown} error
 */
export function wooSetFailure(opening, error) {
  if (error instanceof StoppedByUser) wooSetStatus(error.message, 'info');
  else wooSetStatus(opening + messageOf(error), 'err');
}
