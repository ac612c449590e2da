// The "last change" counter. It is never stored: after a reload it shows the time of the reload.
import { $ } from './dom.js';
import { stampText } from './format.js';

/** Sets the `updated` counter to the current local date and time. */
export function setStamp() {
  $('updated').textContent = stampText();
}
