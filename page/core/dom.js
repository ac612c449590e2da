// The few DOM helpers that every wiring module uses.

/**
 * The element with this id, or null.
 * @param {string} id
 * @returns {HTMLElement|null}
 */
export const $ = (id) => document.getElementById(id);

/**
 * Adds a listener to the element with this id.
 * @param {string} id
 * @param {string} type event type
 * @param {(event: Event) => void} handler
 */
export function on(id, type, handler) {
  $(id).addEventListener(type, handler);
}
