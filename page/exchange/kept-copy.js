// The program keeps a copy of the price list on disk, so that a cleared or new browser can have
// it back. This tab sends what it changed, a little after the change and a burst of changes as
// one; pictures go apart, once each. Each browser names itself with an id of its own: when another
// browser changed the kept list since this one last saw it, the user decides which list is kept.
import { $ } from '../shared/dom.js';
import { allProducts, onProductsChanged } from '../shared/products.js';
import { readPictures } from '../shared/store.js';
import { categories } from '../shared/categories.js';
import { appSettings } from '../shared/settings.js';
import { adText } from '../shared/ad-text.js';
import {
  keptRecord, nothingPending, notePending, pictureGroups, putBack, sendDelay, sha256,
} from './kept-change.js';
import { conflictQuestion } from './kept-texts.js';

const WRITER_KEY = 'sarvel_price_manager_kept_writer_v1';
const REVISION_KEY = 'sarvel_price_manager_kept_revision_v1';
/** After a send that failed (the program closed, the disk full), the next try. */
const RETRY_MS = 30000;

let pending = nothingPending();
let firstAt = 0;
let lastAt = 0;
let timer = null;
let sending = null;
/** The program keeps the list: it answered for it at start-up. */
let keeping = false;
/** The user chose to leave the kept list to another browser: this page sends no more. */
let declined = false;
/** Pictures the program keeps, by name. */
const known = new Set();
/** The last picture named for each product, so an unchanged picture is never hashed again. */
const named = new Map();

/** This browser's id, made once. */
function writer() {
  let id = localStorage.getItem(WRITER_KEY);
  if (!id) {
    id = crypto.randomUUID();
    localStorage.setItem(WRITER_KEY, id);
  }
  return id;
}

const base = () => Number(localStorage.getItem(REVISION_KEY)) || 0;

/**
 * Takes the kept list's revision as the one this browser has seen.
 * @param {number} revision
 */
export function adoptRevision(revision) {
  localStorage.setItem(REVISION_KEY, String(revision));
}

/**
 * One request to the program's "/keep/" routes.
 * @param {string} path
 * @param {object} [body] posted as JSON; a GET without it
 * @returns {Promise<{status: number, reply: any}>} rejects when the program does not answer
 */
export async function keepRequest(path, body) {
  const response = await fetch(path, body === undefined ? { cache: 'no-store' } : {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body), cache: 'no-store',
  });
  const text = await response.text();
  let reply = null;
  try {
    reply = JSON.parse(text);
  } catch {
    // The status says what went wrong.
  }
  return { status: response.status, reply };
}

async function nameOf(id, data) {
  const last = named.get(id);
  if (last?.data === data) return last.name;
  const name = await sha256(data);
  named.set(id, { data, name });
  return name;
}

/**
 * Sends `work`, and then whatever the program asks for to keep it whole.
 * @param {import('./kept-change.js').Pending} work
 * @param {boolean} replace the list takes the place of another browser's
 */
async function keep(work, replace = false) {
  const chosen = work.whole ? allProducts() : allProducts().filter((p) => work.ids.has(p.id));
  const copies = chosen.map((p) => ({ ...p }));
  await readPictures(copies);
  const records = [];
  const pictures = new Map();
  for (const product of copies) {
    const { record, picture } = await keptRecord(product, (data) => nameOf(product.id, data));
    records.push(record);
    if (picture && !known.has(picture.name)) pictures.set(picture.name, picture.data);
  }
  for (const group of pictureGroups(pictures)) {
    const put = await keepRequest('/keep/pictures', { pictures: group });
    if (put.status !== 200) throw new Error(put.reply?.error ?? 'HTTP ' + put.status);
    for (const name of Object.keys(group)) known.add(name);
  }
  const body = {
    writer: writer(), base: base(), whole: work.whole, replace, products: records, removed: [...work.removed],
    adText: adText(), ...(work.whole || work.categories ? { categories: categories() } : {}),
    ...(work.settings ? { settings: appSettings } : {}),
  };
  const { status, reply } = await keepRequest('/keep/change', body);
  if (status === 200) return adoptRevision(reply.revision);
  if (status === 409 && reply?.whole) return keep({ ...work, whole: true, settings: true }, replace);
  if (status === 409 && reply?.missing && !work.retried) {
    for (const name of reply.missing) known.delete(name);
    return keep({ ...work, retried: true }, replace);
  }
  if (status === 409 && reply?.conflict) {
    if (!confirm(conflictQuestion(reply.saved_at))) {
      declined = true;
      return undefined;
    }
    return keep({ ...work, whole: true, settings: true }, true);
  }
  throw new Error(reply?.error ?? 'HTTP ' + status);
}

async function sendNow() {
  timer = null;
  const work = pending;
  pending = nothingPending();
  firstAt = 0;
  try {
    await keep(work);
  } catch {
    // Not kept this time: it goes with the next change, or on the next try.
    putBack(pending, work);
    schedule(RETRY_MS);
  }
}

/** Sends what is pending once the changes pause (or `wait` from now), one send at a time. */
function schedule(wait) {
  if (!keeping || declined || !pending.any) return;
  const now = Date.now();
  if (!firstAt) firstAt = now;
  lastAt = now;
  clearTimeout(timer);
  timer = setTimeout(() => {
    sending = (sending ?? Promise.resolve()).then(sendNow);
  }, wait ?? sendDelay(firstAt, lastAt, now));
}

/** Sends the whole list soon: a list the program does not keep yet. */
export function keepWholeList() {
  notePending(pending, { source: 'whole list', whole: true });
  schedule();
}

/** Forgets what is pending: the list just came from the kept copy, which holds it already. */
export function forgetPending() {
  pending = nothingPending();
  firstAt = 0;
  clearTimeout(timer);
  timer = null;
}

/**
 * Starts following the changes of this tab, and reads what the program keeps.
 * @returns {Promise<object|null>} the kept list's summary ("/keep/summary"); null when the
 *   program does not answer
 */
export async function wireKeptCopy() {
  onProductsChanged((change) => {
    if (notePending(pending, change)) schedule();
  });
  $('adText')?.addEventListener('input', () => {
    pending.any = true;
    schedule();
  });
  try {
    const { status, reply } = await keepRequest('/keep/summary');
    if (status !== 200 || !reply) return null;
    for (const name of reply.pictures ?? []) known.add(name);
    keeping = true;
    schedule();
    return reply;
  } catch {
    return null;
  }
}
