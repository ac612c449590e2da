// Draws the list's entries into the table body. Creating the rows of thousands of products, each
// with its text area, inputs and select, is what made a long list slow to start and to search; so
// the list is cut into blocks and only the blocks near the view get their rows. Every other block
// is one row as tall as its rows are reckoned to be, holding its products' names for the browser's
// find-in-page; it is drawn once it comes near the view, or once the find reveals one of its names.
// Each product's row element stays with its record and is reused while the fields it shows are
// unchanged. What the user sees is what a drawing from scratch shows: reused rows lose any typing
// that was not saved, and the focus leaves the body (a description box that the user made taller
// keeps its height). A description typed and not saved yet is drawn in place of the stored one.
import { BLOCK_SIZE, EMPTY_ROW, START_ROW, NO_PICTURE, FIND_GROUP, headingRow, listBlocks, productRow, rowFields, standInRow } from './rows.js';
import { descriptionDraft } from './description-drafts.js';
import { pictureLater } from '../shared/picture-later.js';
import { readPictures } from '../shared/store.js';
import { allProducts } from '../shared/products.js';
import { fmt } from '../shared/format.js';

/** @type {WeakMap<object, {fields: unknown[], unit: number, row: Element}>} each record's row */
const productRows = new WeakMap();
/** @type {Map<string, Element[]>} heading rows of the drawing before, free to reuse, by their markup */
let spareHeadings = new Map();
/** @type {Map<string, Element[]>} the heading rows of this drawing, by their markup */
let headingRows = new Map();
/** Controls of the body that the user changed since the last drawing. */
const edited = new Set();
let watched = null;

/** @type {WeakMap<Element, {block: import('./rows.js').ListEntry[], money: (rials: *) => string, unit: number}>} */
const standIns = new WeakMap();
let standInWatch = null;

function watchEdits(tbody) {
  if (watched === tbody) return;
  watched = tbody;
  const note = (event) => edited.add(event.target);
  tbody.addEventListener('input', note);
  tbody.addEventListener('change', note);
  tbody.addEventListener('beforematch', revealFound);
}

/** Puts every changed control back to the value its row was drawn with. */
function discardEdits() {
  for (const control of edited) {
    if (control instanceof HTMLSelectElement) {
      for (const option of control.options) option.selected = option.defaultSelected;
    } else if ('defaultValue' in control) {
      control.value = control.defaultValue;
    }
  }
  edited.clear();
}

/** The record as its row shows it: with the description typed in the row, while it is not saved. */
function asShown(product) {
  const draft = descriptionDraft(product.id);
  return draft === undefined ? product : { ...product, description: draft };
}

const sameFields = (a, b) => a.length === b.length && a.every((value, i) => value === b[i]);

function renumber(row, number) {
  const cell = row.firstElementChild;
  const text = fmt(number);
  if (cell.textContent !== text) cell.textContent = text;
}

/** Pictures waiting for their row to come into view, with their records. */
const waitingPictures = new WeakMap();
let pictureWatch = null;

/**
 * Gives the pictures that came into view their sources, reading from the store in one go those
 * that the list was drawn without. A picture that cannot be read stays blank; one that does not
 * open as an image gives way to the no-picture box, never the browser's broken-image sign.
 * @param {Element[]} imgs
 */
function showPictures(imgs) {
  const products = imgs.map((img) => waitingPictures.get(img));
  const show = () => imgs.forEach((img, k) => {
    const product = products[k];
    if (pictureLater(product) || !product.imageData) return;
    img.addEventListener('error', () => { img.outerHTML = NO_PICTURE; }, { once: true });
    img.src = product.imageData;
    // The row now shows the record as it is: a later drawing keeps it.
    const kept = productRows.get(product);
    if (kept?.row === img.closest('tr')) kept.fields = rowFields(asShown(product));
  });
  if (products.some(pictureLater)) readPictures(products).then(show, () => {});
  else show();
}

/** Gives the row's picture its source when the row first comes near the view of the list's box. */
function showPictureInView(row, product, box) {
  const img = row.querySelector('img.thumb');
  if (!img) return;
  pictureWatch ??= new IntersectionObserver((seen) => {
    const inView = seen.filter((entry) => entry.isIntersecting).map((entry) => entry.target);
    for (const target of inView) pictureWatch.unobserve(target);
    if (inView.length) showPictures(inView);
  }, { root: box, rootMargin: '300px 0px' });
  waitingPictures.set(img, product);
  pictureWatch.observe(img);
}

/** Parses rows of markup in one go. @param {string[]} markup @returns {Element[]} */
function parseRows(markup) {
  const template = document.createElement('template');
  template.innerHTML = markup.join('');
  return [...template.content.children];
}

/**
 * The row elements for the entries, reusing those of earlier drawings.
 * @param {import('./rows.js').ListEntry[]} entries
 * @param {(rials: *) => string} money how an amount is shown
 * @param {number} unit identifies the unit `money` shows, so a change of unit redraws every row
 * @param {Element} box the element that scrolls the list
 * @returns {Element[]}
 */
function rowsFor(entries, money, unit, box) {
  const rows = new Array(entries.length);
  const headingMarkup = new Map();
  const missing = [];
  const markup = [];
  entries.forEach((entry, i) => {
    if (entry.product) {
      const kept = productRows.get(entry.product);
      if (kept && kept.unit === unit && sameFields(kept.fields, rowFields(asShown(entry.product)))) {
        rows[i] = kept.row;
        renumber(kept.row, entry.number);
        return;
      }
      markup.push(productRow(asShown(entry.product), entry.number, money));
    } else {
      const html = headingRow(entry.heading, entry.total);
      headingMarkup.set(i, html);
      rows[i] = spareHeadings.get(html)?.pop();
      if (rows[i]) return;
      markup.push(html);
    }
    missing.push(i);
  });
  parseRows(markup).forEach((row, k) => {
    const i = missing[k];
    rows[i] = row;
    const { product } = entries[i];
    if (!product) return;
    productRows.set(product, { fields: rowFields(asShown(product)), unit, row });
    showPictureInView(row, product, box);
  });
  for (const [i, html] of headingMarkup) {
    if (!headingRows.has(html)) headingRows.set(html, []);
    headingRows.get(html).push(rows[i]);
  }
  return rows;
}

/**
 * Puts the rows of the block that `standIn` holds back in its place.
 * @param {Element} standIn
 * @returns {Element[]} the rows, or none when the block was drawn already
 */
function drawStandIn(standIn) {
  const held = standIns.get(standIn);
  if (!held) return [];
  standIns.delete(standIn);
  standInWatch.unobserve(standIn);
  const rows = rowsFor(held.block, held.money, held.unit, standInWatch.root);
  standIn.replaceWith(...rows);
  return rows;
}

/** Draws, before the next paint, every block within a screen's height of the box's view. */
function drawNearView(tbody, box) {
  const view = box.getBoundingClientRect();
  const near = (row) => {
    const { top, bottom } = row.getBoundingClientRect();
    return bottom >= view.top - view.height && top <= view.bottom + view.height;
  };
  // Drawn rows may be taller or shorter than reckoned, which moves the blocks after them.
  for (let found = true; found;) {
    found = false;
    for (const standIn of tbody.querySelectorAll(':scope > tr.stand-in')) {
      if (near(standIn) && drawStandIn(standIn).length) found = true;
    }
  }
}

/** Draws the block whose text the browser's find-in-page is about to reveal, and shows the rows of
 * the found group of entries. */
function revealFound(event) {
  const standIn = event.target.closest('tr.stand-in');
  if (!standIn) return;
  const first = [...event.target.parentElement.children].indexOf(event.target) * FIND_GROUP;
  const rows = drawStandIn(standIn);
  rows[first]?.scrollIntoView({ block: 'center' });
  rows[Math.min(first + FIND_GROUP, rows.length) - 1]?.scrollIntoView({ block: 'nearest' });
}

function watchStandIns(box) {
  if (standInWatch?.root === box) return;
  standInWatch = new IntersectionObserver((seen) => {
    for (const { target, isIntersecting } of seen) if (isIntersecting) drawStandIn(target);
  }, { root: box, rootMargin: '100% 0px' });
}

/**
 * Makes the body's children exactly `rows`, in order, leaving rows already in place untouched:
 * a row taken out and put back loses its laid-out picture and is drawn again.
 * @param {Element} tbody
 * @param {Element[]} rows
 */
function place(tbody, rows) {
  const wanted = new Set(rows);
  let cursor = tbody.firstElementChild;
  const dropUnwanted = () => {
    while (cursor && !wanted.has(cursor)) {
      const next = cursor.nextElementSibling;
      cursor.remove();
      cursor = next;
    }
  };
  for (const row of rows) {
    dropUnwanted();
    if (row === cursor) cursor = cursor.nextElementSibling;
    else tbody.insertBefore(row, cursor);
  }
  dropUnwanted();
}

/**
 * The blocks that are likely near the view, reckoned from the scroll position and the reckoned
 * height of a row, so that the rows already drawn there stay where they are.
 * @param {number} count how many blocks there are
 * @param {Element} tbody
 * @param {Element} box
 * @returns {Set<number>}
 */
function likelyNear(count, tbody, box) {
  const blockHeight = BLOCK_SIZE * (parseFloat(getComputedStyle(tbody).getPropertyValue('--row-guess')) || 1);
  const top = box.scrollTop - tbody.offsetTop;
  const first = Math.max(0, Math.floor((top - box.clientHeight) / blockHeight));
  const last = Math.min(count - 1, Math.floor((top + 2 * box.clientHeight) / blockHeight));
  const near = new Set();
  for (let b = first; b <= last; b++) near.add(b);
  return near;
}

/**
 * Draws the entries into the body, or when there are none the single row that says nothing was
 * found, or how to start when the list holds no product at all.
 * @param {Element} tbody
 * @param {import('./rows.js').ListEntry[]} entries
 * @param {(rials: *) => string} money how an amount is shown
 * @param {number} unit identifies the unit `money` shows
 */
export function drawBody(tbody, entries, money, unit) {
  watchEdits(tbody);
  discardEdits();
  if (tbody.contains(document.activeElement)) document.activeElement.blur();
  const box = tbody.closest('.tablebox');
  watchStandIns(box);
  standInWatch.disconnect();
  spareHeadings = headingRows;
  headingRows = new Map();
  if (!entries.length) {
    place(tbody, parseRows([allProducts().length ? EMPTY_ROW : START_ROW]));
    return;
  }
  const blocks = listBlocks(entries);
  const near = likelyNear(blocks.length, tbody, box);
  const farBlocks = blocks.filter((_, b) => !near.has(b));
  const farRows = parseRows(farBlocks.map(standInRow));
  farRows.forEach((row, k) => standIns.set(row, { block: farBlocks[k], money, unit }));
  let far = 0;
  place(tbody, blocks.flatMap((block, b) => (near.has(b) ? rowsFor(block, money, unit, box) : [farRows[far++]])));
  drawNearView(tbody, box);
  for (const row of farRows) if (standIns.has(row)) standInWatch.observe(row);
}
