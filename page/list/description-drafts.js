// The descriptions typed in the list and not saved yet, by product id. They are the list's own
// until saved, as the products in memory hold only what the store holds; a row is drawn with its
// product's draft, so that a redraw meanwhile keeps what was typed.

/** @type {Map<*, string>} */
const drafts = new Map();

/**
 * The description typed for the product with this id and not saved yet.
 * @param {*} id
 * @returns {string|undefined}
 */
export function descriptionDraft(id) {
  return drafts.get(id);
}

/**
 * Keeps the text typed for the product with this id.
 * @param {*} id
 * @param {string} text
 */
export function keepDescriptionDraft(id, text) {
  drafts.set(id, text);
}

/**
 * Drops the draft once it is saved or refused, unless typing since made it another text, which
 * its own save will settle.
 * @param {*} id
 * @param {string} text the text that was written
 */
export function dropDescriptionDraft(id, text) {
  if (drafts.get(id) === text) drafts.delete(id);
}
