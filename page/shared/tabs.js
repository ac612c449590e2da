// Keeping in step with the other tabs: a tab told that another wrote reads the store again and
// takes what it holds, so a whole-store write in one tab never silently undoes what another saved.
// The change is announced as coming from another tab; the features redraw themselves and keep
// search, filters, sort, open dialogs and a description still waiting to be saved.
import { byId, takeStoredProducts } from './products.js';
import { readForList, afterEachWrite, writes } from './store.js';
import { hearOtherTabs } from './tab-channel.js';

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
  takeStoredProducts(records.sort(byId), { source: 'other-tab' });
}

/** Follows the other tabs' writes. */
export function wireTabs() {
  hearOtherTabs(refreshWhenQuiet);
  afterEachWrite(() => {
    if (wanted && !reading && writes.running === 0) reread();
  });
}
