// The sync panel's summary area: the row of counters that the scan and the match leave.
import { $ } from '../shared/dom.js';
import { esc, fmt } from '../shared/format.js';

/**
 * Fills the summary area with a row of counters.
 * @param {Array<[string, number]>} boxes caption and number of each box, in order
 */
export function showWooStats(boxes) {
  $('wooSummary').innerHTML = '<div class="stats">' +
    boxes.map(([caption, n]) => `<div class="stat"><span>${esc(caption)}</span><b>${fmt(n)}</b></div>`).join('') +
    '</div>';
}
