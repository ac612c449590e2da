// The channel between the page's tabs on one browser profile (every start of the program opens one
// more tab): a tab tells the others after each write of its own to the product store, and hears of
// theirs, and of a change another tab made to the saved lists in local storage, which the browser
// announces itself. A browser without the channel works alone.
const CHANNEL = 'sarvel_price_manager_changes_v1';
const STORAGE_PREFIX = 'sarvel_price_manager_';

/** @type {BroadcastChannel|null} one object both tells and hears: a tab never hears itself */
let channel = null;

/** Tells the other tabs that this tab wrote to the product store (nobody before `hearOtherTabs`). */
export function tellOtherTabs() {
  channel?.postMessage('products');
}

/**
 * Joins the channel: `listener` runs whenever another tab wrote.
 * @param {() => void} listener
 */
export function hearOtherTabs(listener) {
  if (typeof BroadcastChannel !== 'function') return;
  channel = new BroadcastChannel(CHANNEL);
  channel.onmessage = () => listener();
  window.addEventListener('storage', (event) => {
    if (event.key?.startsWith(STORAGE_PREFIX)) listener();
  });
}
