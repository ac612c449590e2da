// At start-up the list is drawn from the records without their pictures, which are read after
// the first drawing. Until then a record that has a picture holds this mark in `imageData`.
// The mark is never stored: every write reads the stored picture in its place first.

/** `imageData` of a record whose picture is still to be read from the store. */
export const PICTURE_LATER = 'picture-later:';

/**
 * Whether the record's picture is still to be read.
 * @param {import('./products.js').Product} p
 */
export const pictureLater = (p) => p.imageData === PICTURE_LATER;
