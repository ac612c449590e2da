// Asks the browser to keep the page's storage when the disk runs short, instead of treating it as
// a cache it may empty: the whole price list lives there. Browsers grant it more readily after a
// user action, so it is asked at the first change the user makes, not at start-up. No DOM access
// at import.
import { onProductsChanged } from './products.js';

/** Set once the browser granted it, so that later page loads do not ask again. */
export const PERSIST_KEY = 'sarvel_price_manager_storage_persisted_v1';

const PERSIST_LABEL = 'نگه‌داری پایدار داده‌ها در این مرورگر: ';

// Changes that no user made on this page: the start-up load, and what another tab wrote.
const NOT_BY_USER = new Set(['start', 'other-tab']);

/**
 * A change listener that asks `storage` to persist at the first change made by the user, once
 * per listener (one per page load), and not at all when `local` remembers a grant.
 * @param {{ storage?: { persist?: () => Promise<boolean> }, local: Pick<Storage, 'getItem'|'setItem'> }} where
 * @returns {(change: import('./products.js').ProductsChange) => void}
 */
export function persistAsker({ storage, local }) {
  let asked = false;
  return ({ source }) => {
    if (asked || NOT_BY_USER.has(source)) return;
    asked = true;
    if (local.getItem(PERSIST_KEY) === '1' || typeof storage?.persist !== 'function') return;
    storage.persist().then((granted) => {
      if (granted) local.setItem(PERSIST_KEY, '1');
    }).catch(() => {}); // a browser that refuses or cannot store the mark is asked on the next load
  };
}

/** Hooks the asking to the page's changes. */
export function wirePersistence() {
  onProductsChanged(persistAsker({ storage: navigator.storage, local: localStorage }));
}

/**
 * Whether the browser keeps the storage: its own answer where it gives one, else the mark of
 * an earlier grant.
 * @param {{ storage?: { persisted?: () => Promise<boolean> }, local: Pick<Storage, 'getItem'> }} where
 * @returns {Promise<boolean>}
 */
export async function isPersisted({ storage, local }) {
  if (typeof storage?.persisted === 'function') {
    try {
      return await storage.persisted();
    } catch {
      // fall back to the mark
    }
  }
  return local.getItem(PERSIST_KEY) === '1';
}

/**
 * The settings dialog's line about it.
 * @param {boolean} persisted
 */
export function persistenceText(persisted) {
  return PERSIST_LABEL + (persisted ? 'فعال' : 'غیرفعال');
}
