// Which records of a changed list the store still has to take, so that a whole-list change
// writes only what it made or changed. No DOM access.

/**
 * Whether two records hold the same fields with the same values, compared as `Object.is` does:
 * a record copied field by field keeps the very values that nothing wrote, so a copied picture's
 * long data URL is found equal at once, and a nested value only when it is the same object.
 */
function sameFields(a, b) {
  const keys = Object.keys(a);
  return keys.length === Object.keys(b).length && keys.every((k) => Object.hasOwn(b, k) && Object.is(a[k], b[k]));
}

/**
 * The records of `after` that differ from what `before` holds: those whose id `before` lacks, and
 * those with a field added, removed or given another value than the record with their id in
 * `before`. Records of `before` that `after` lacks are not reported.
 * @param {import('../shared/products.js').Product[]} before the records as the store holds them
 * @param {import('../shared/products.js').Product[]} after the list after the change
 * @returns {import('../shared/products.js').Product[]} in the order of `after`
 */
export function changedRecords(before, after) {
  const was = new Map(before.map((p) => [p.id, p]));
  return after.filter((p) => {
    const old = was.get(p.id);
    return !old || !sameFields(old, p);
  });
}
