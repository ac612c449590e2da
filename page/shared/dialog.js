// Dialog frames: a dialog is open while its veil (class `modal`) carries the class `show`.
import { $, on } from './dom.js';

/**
 * Closes a dialog by removing `show`.
 * @param {string} id the veil's id
 */
export function hideDialog(id) {
  $(id).classList.remove('show');
}

/**
 * Makes a click on the veil itself, outside the card, run `close`.
 * @param {string} id the veil's id
 * @param {() => void} close
 */
export function closeOnVeil(id, close) {
  on(id, 'click', (event) => {
    if (event.target === event.currentTarget) close();
  });
}
