// Each text's place in the "fa" collation. Collating the same names again on every sort was most
// of a search keystroke's time in a long list; a sort by places compares numbers. Texts that the
// collation holds equal (it ignores a zero-width non-joiner, for one) share a place, so a stable
// sort by places orders exactly as a sort by the collation.
import { faCompare } from './categories.js';

/** @type {Map<string, number>} the places of the texts worked out last */
let places = new Map();

/** @returns {Map<string, number>} the places worked out last, kept until the next `placeAll` */
export function faPlaces() {
  return places;
}

/**
 * Works out the places of these texts, forgetting those of earlier ones.
 * @param {string[]} texts
 * @returns {Map<string, number>}
 */
export function placeAll(texts) {
  const sorted = [...new Set(texts)].sort(faCompare);
  places = new Map();
  sorted.forEach((t, i) => {
    places.set(t, i > 0 && faCompare(sorted[i - 1], t) === 0 ? places.get(sorted[i - 1]) : i);
  });
  return places;
}
