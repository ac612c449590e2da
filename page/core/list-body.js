// Draws the list's entries into the table body. Parsing thousands of rows on every keystroke, and
// then styling and laying out every one of them, is what makes a large list slow; so each
// product's row element stays with its record and is reused while the fields it shows are
// unchanged, and only rows out of place are moved. What the user sees is what a drawing from
// scratch shows: reused rows lose any typing that was not saved, and the focus leaves the body
// (a description box that the user made taller keeps its height).
import { EMPTY_ROW, headingRow, productRow, rowFields } from './rows.js';

/** @type {WeakMap<object, {fields: unknown[], unit: number, row: Element}>} each record's row */
const productRows = new WeakMap();
/** @type {Map<string, Element[]>} the heading rows of the last drawing, by their markup */
let headingRows = new Map();
/** Controls of the body that the user changed since the last drawing. */
const edited = new Set();
let watched = null;

function watchEdits(tbody) {
  if (watched === tbody) return;
  watched = tbody;
  const note = (event) => edited.add(event.target);
  tbody.addEventListener('input', note);
  tbody.addEventListener('change', note);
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

const sameFields = (a, b) => a.length === b.length && a.every((value, i) => value === b[i]);

function renumber(row, number) {
  const cell = row.firstElementChild;
  const text = String(number);
  if (cell.textContent !== text) cell.textContent = text;
}

/** Pictures waiting for their row to come into view, with the data URL they are to show. */
const waitingPictures = new WeakMap();
let pictureWatch = null;

/** Gives the row's picture its source when the row first comes near the view of the list's box. */
function showPictureInView(row, product, box) {
  const img = row.querySelector('img.thumb');
  if (!img) return;
  pictureWatch ??= new IntersectionObserver((seen) => {
    for (const { target, isIntersecting } of seen) {
      if (!isIntersecting) continue;
      target.src = waitingPictures.get(target);
      pictureWatch.unobserve(target);
    }
  }, { root: box, rootMargin: '300px 0px' });
  waitingPictures.set(img, product.imageData);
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
  const earlierHeadings = headingRows;
  headingRows = new Map();
  const rows = new Array(entries.length);
  const headingMarkup = new Map();
  const missing = [];
  const markup = [];
  entries.forEach((entry, i) => {
    if (entry.product) {
      const kept = productRows.get(entry.product);
      if (kept && kept.unit === unit && sameFields(kept.fields, rowFields(entry.product))) {
        rows[i] = kept.row;
        renumber(kept.row, entry.number);
        return;
      }
      markup.push(productRow(entry.product, entry.number, money));
    } else {
      const html = headingRow(entry.heading, entry.total);
      headingMarkup.set(i, html);
      rows[i] = earlierHeadings.get(html)?.pop();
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
    productRows.set(product, { fields: rowFields(product), unit, row });
    showPictureInView(row, product, box);
  });
  for (const [i, html] of headingMarkup) {
    if (!headingRows.has(html)) headingRows.set(html, []);
    headingRows.get(html).push(rows[i]);
  }
  return rows;
}

/**
 * Makes the body's children exactly `rows`, in order, leaving rows already in place untouched.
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
 * Draws the entries into the body, or the single "nothing found" row when there are none.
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
  place(tbody, entries.length ? rowsFor(entries, money, unit, box) : parseRows([EMPTY_ROW]));
}
