// What the program's kept copy of the price list is sent after a change: only the records that
// changed, each picture apart and once, named by its SHA-256, so that a one-price edit sends a
// record and not the list. No DOM access.
import { PICTURE_LATER } from '../shared/picture-later.js';

/** After the last change, the copy is sent this much later, so that a burst goes as one. */
export const SEND_AFTER_MS = 2000;
/** A change is sent no later than this after it was made, however the changes go on. */
export const SEND_WITHIN_MS = 8000;
/** The most bytes of pictures in one request, well under the program's body limit. */
export const PICTURES_MOST = 6 * 1024 * 1024;

/**
 * What is still to be sent.
 * `categories`: a change that may have changed the categories (every change but a row's own
 * edit), so that the sorted list of them is worked out only then.
 * @typedef {{ids: Set<*>, removed: Set<*>, whole: boolean, settings: boolean, categories: boolean,
 *   any: boolean}} Pending
 */

/** @returns {Pending} nothing to send */
export function nothingPending() {
  return { ids: new Set(), removed: new Set(), whole: false, settings: false, categories: false, any: false };
}

/**
 * Adds a change as the product path announces it to what is to be sent. The start-up load and
 * another tab's writes are not this tab's to send (that tab sends its own).
 * @param {Pending} pending
 * @param {import('../shared/products.js').ProductsChange} change
 * @returns {boolean} whether the change is to be sent
 */
export function notePending(pending, change) {
  if (change.source === 'start' || change.source === 'other-tab') return false;
  if (change.whole) {
    pending.whole = true;
    pending.settings = true;
    pending.ids.clear();
    pending.removed.clear();
  }
  for (const id of change.ids ?? []) {
    pending.ids.add(id);
    pending.removed.delete(id);
  }
  for (const id of change.removed ?? []) {
    pending.removed.add(id);
    pending.ids.delete(id);
  }
  if (change.source === 'settings') pending.settings = true;
  if (change.source !== 'row') pending.categories = true;
  pending.any = true;
  return true;
}

/**
 * Puts what could not be sent back, before what came since.
 * @param {Pending} pending what came since; becomes both
 * @param {Pending} unsent
 */
export function putBack(pending, unsent) {
  const since = { ...pending };
  Object.assign(pending, nothingPending());
  for (const part of [unsent, since]) {
    if (!part.any) continue;
    notePending(pending, { source: 'again', whole: part.whole, ids: [...part.ids], removed: [...part.removed] });
    pending.settings ||= part.settings;
  }
}

/**
 * How long to wait before sending, from when the first and the last pending change were made.
 * @param {number} first
 * @param {number} last
 * @param {number} now
 * @returns {number} milliseconds, 0 or more
 */
export function sendDelay(first, last, now) {
  return Math.max(0, Math.min(last + SEND_AFTER_MS, first + SEND_WITHIN_MS) - now);
}

/**
 * The SHA-256 of a text, in lower-case hexadecimal.
 * @param {string} text
 * @returns {Promise<string>}
 */
export async function sha256(text) {
  const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(text));
  return [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('');
}

/**
 * A product as the kept copy holds it: its picture named in "imageRef" in place of "imageData".
 * @param {object} product with its picture read (never the mark of a picture still to read)
 * @param {(data: string) => Promise<string>} nameOf the name of a picture
 * @returns {Promise<{record: object, picture?: {name: string, data: string}}>}
 */
export async function keptRecord(product, nameOf) {
  const { imageData, ...record } = product;
  if (typeof imageData !== 'string' || !imageData || imageData === PICTURE_LATER) return { record };
  const name = await nameOf(imageData);
  return { record: { ...record, imageRef: name }, picture: { name, data: imageData } };
}

/**
 * The pictures in groups of at most `most` bytes of text each (a larger picture goes alone).
 * @param {Map<string, string>} pictures by name
 * @param {number} [most]
 * @returns {Array<Record<string, string>>}
 */
export function pictureGroups(pictures, most = PICTURES_MOST) {
  const groups = [];
  let group = {};
  let size = 0;
  for (const [name, data] of pictures) {
    if (size > 0 && size + data.length > most) {
      groups.push(group);
      group = {};
      size = 0;
    }
    group[name] = data;
    size += data.length;
  }
  if (size > 0) groups.push(group);
  return groups;
}
