// The product editor's category field `eCat`, apart from the dialog (editor.js) so that the list
// can refill it with the category choices without importing the dialog, which imports the list.
import { $, refillChoices } from './dom.js';

/**
 * Makes the categories the field's choices, keeping its choice while it is still one of them.
 * @param {string[]} names
 */
export function refillCategoryField(names) {
  refillChoices($('eCat'), [], names);
}
