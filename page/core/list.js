// TEMPORARY stand-in so that the import builds and its browser tests run; the price book's
// list module replaces it (same names).
import { state } from './state.js';
import { esc } from './format.js';
import { $ } from './dom.js';

export function fillCats() {}

export function apply() {
  state.filtered = [...state.products];
  $('tbody').innerHTML = state.filtered
    .map((p) => `<tr><td>${esc(p.sku)}</td><td>${esc(p.name)}</td><td>${esc(p.price)}</td></tr>`).join('');
}
