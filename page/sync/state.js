// The sync panel's working state for as long as the page is open; nothing of it is stored. The
// connection half (panel.js) and the review half (review.js) both read and set it.

export const syncState = {
  /** @type {object[]} the match records of the last match */
  records: [],
  /** @type {object[]} the site items of the last scan or match */
  siteItems: [],
  /** the result table's filter */
  filter: 'all',
  /** the variable products whose variations the last match could not read */
  skippedGroups: 0,
  /** when the store was read for `siteItems` (the server's "scan" "at"); 0 before any read */
  scanAt: 0,
  /**
   * @type {Set<string>} the ids of the store items added to the list while the page is open: one
   * without SKU stays among those only in the store, and is not offered twice
   */
  addedIds: new Set(),
};
