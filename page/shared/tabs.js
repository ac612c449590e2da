// Several tabs on one browser profile: every start of the program opens one more. After each
// write of its own a tab tells the others; a tab told of a change (or of a change to the saved
// lists in local storage, which the browser announces itself) reads the store again and announces
// the change, so a whole-store write in one tab never silently undoes what another saved. The
// features redraw themselves and keep search, filters, sort, open dialogs and a description still
// waiting to be saved.
import { state, byId, announceChange } from './products.js';
import { readForList, afterEachWrite, writes } from './store.js';

const CHANNEL = 'sarvel_price_manager_changes_v1';
const STORAGE_PREFIX = 'sarvel_price_manager_';

let wanted = false;
let reading = false;

/** Re-reads the store unless a write of this tab is still running (its end starts the read). */
function refreshWhenQuiet() {
  wanted = true;
  if (!reading && writes.running === 0) reread();
}

async function reread() {
  reading = true;
  wanted = false;
  const turn = writes.issued;
  let records;
  try {
    records = await readForList();
  } catch {
    // The store cannot be read now: this tab keeps what it shows until the next change.
    reading = false;
    return;
  }
  reading = false;
  // A write issued meanwhile may be missing from what was read: read again once it is done.
  if (turn !== writes.issued || wanted) {
    refreshWhenQuiet();
    return;
  }
  state.products = records.sort(byId);
  announceChange('other-tab');
}

/** Joins the tabs' channel; a browser without one works alone as before. */
export function wireTabs() {
  if (typeof BroadcastChannel !== 'function') return;
  const channel = new BroadcastChannel(CHANNEL);
  channel.onmessage = refreshWhenQuiet;
  window.addEventListener('storage', (event) => {
    if (event.key?.startsWith(STORAGE_PREFIX)) refreshWhenQuiet();
  });
  afterEachWrite((stored) => {
    if (stored) channel.postMessage('products');
    if (wanted && !reading && writes.running === 0) reread();
  });
}
