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

/**
 * Rebuilds a select's options: the fixed ones first, then one per name; the choice is kept while
 * it is still an option, else the first option is chosen.
 * @param {HTMLSelectElement} select
 * @param {HTMLOptionElement[]} fixed
 * @param {string[]} names
 */
export function refillChoices(select, fixed, names) {
  const kept = select.value;
  select.replaceChildren(...fixed, ...names.map((n) => new Option(n, n)));
  if (names.includes(kept)) select.value = kept;
  else select.selectedIndex = 0;
}
