// The product editor: the dialog `modal` that creates a product or changes every field of one,
// its picture choice, Enter-to-save, and the rows' delete action. The rules live in rules.js.
import { allProducts, deleteProduct, findProduct, nextId, putProducts } from '../shared/products.js';
import { AVAILABLE, UNAVAILABLE } from '../shared/status.js';
import { $, on } from '../shared/dom.js';
import { readPictures } from '../shared/store.js';
import { pictureLater } from '../shared/picture-later.js';
import { refillCategoryField, wireCategoryField } from './category-field.js';
import { closeOnVeil, hideDialog } from '../shared/dialog.js';
import { currencyMultiplier, formatPriceOnInput, sarvelPriceRaw } from '../shared/money.js';
import { updateCurrencyUI } from '../shared/currency-ui.js';
import { messageOf } from '../shared/errors.js';
import { PICTURE_REFUSED, compressImage } from '../shared/picture.js';
import { MONEY_FIELDS, applyForm, fieldText, formProblem } from './rules.js';

const SAVE_REFUSED = 'ذخیره کالا انجام نشد و تغییرات برگردانده شد: ';
const DELETE_REFUSED = 'حذف کالا انجام نشد و کالا در لیست ماند: ';

// What the current opening of the dialog started from, so that a save knows what is untouched.
let openedAmounts = {};
// The picture chosen in this opening ({name, data}), and the compression still running, if any.
let chosenPicture = null;
let pendingPicture = null;
// Counts picture choices and openings, so that a compression that a newer choice or opening has
// overtaken changes nothing.
let pictureTurn = 0;
// The id of the product the dialog is open on; null for a new product.
let editId = null;
// The save in flight: a second Enter or click joins it instead of adding the product twice.
let saving = null;


function showDialog() {
  $('modal').classList.add('show');
}

function setPreview(data) {
  if (data) $('ePreview').src = data;
  else $('ePreview').removeAttribute('src');
}

/** Shows the record's picture, once read from the store if it was still to be read, unless a
 * later opening or a picture chosen meanwhile has taken the preview. A picture that cannot be
 * read stays unshown; a save still keeps the stored one. */
function showStoredPicture(record) {
  if (!pictureLater(record)) {
    setPreview(record.imageData);
    return;
  }
  setPreview('');
  const turn = pictureTurn;
  readPictures([record]).then(() => {
    if (turn === pictureTurn) setPreview(record.imageData);
  }, () => {});
}

/** Forgets any picture choice of an earlier opening and empties the chooser. */
function resetPictureChoice() {
  pictureTurn += 1;
  chosenPicture = null;
  pendingPicture = null;
  $('eImage').value = '';
}

/**
 * Opens the dialog: on the product with this id, or empty for a new product (focus in the name).
 * @param {*} [id]
 */
export function openProductModal(id) {
  if (id !== undefined && id !== null) {
    edit(id);
    return;
  }
  editId = null;
  $('productModalTitle').textContent = 'محصول جدید';
  refillCategoryField();
  for (const fieldId of ['eSku', 'eName', 'eDescription', 'eUrl', ...MONEY_FIELDS.map(([, f]) => f)]) $(fieldId).value = '';
  $('eStatus').value = AVAILABLE;
  openedAmounts = {};
  setPreview('');
  resetPictureChoice();
  $('eCat').selectedIndex = 0;
  updateCurrencyUI();
  showDialog();
  $('eName').focus();
}

/**
 * Opens the dialog on an existing product, every field filled from the record and each amount in
 * the shown unit. A record whose category is no longer a choice leaves the category unselected.
 * @param {*} id
 */
function edit(id) {
  const record = findProduct(id);
  if (!record) return;
  editId = record.id;
  $('productModalTitle').textContent = 'ویرایش کالا';
  refillCategoryField();
  $('eSku').value = record.sku ?? '';
  $('eName').value = record.name ?? '';
  $('eDescription').value = record.description ?? '';
  $('eUrl').value = record.url ?? '';
  $('eCat').value = record.category ?? '';
  // A missing status opens as available; any other word counts as unavailable, as in the list.
  $('eStatus').value = !record.status || record.status === AVAILABLE ? AVAILABLE : UNAVAILABLE;
  const multiplier = currencyMultiplier();
  openedAmounts = {};
  for (const [key, fieldId] of MONEY_FIELDS) {
    openedAmounts[key] = record[key];
    $(fieldId).value = fieldText(record[key], multiplier);
  }
  resetPictureChoice();
  showStoredPicture(record);
  showDialog();
}

/** Hides the dialog; the fields and the product it was open on stay for the next save. */
export function closeModal() {
  hideDialog('modal');
}

/**
 * Reads the dialog, leaving each money field showing its bare digits.
 * @returns {import('./rules.js').EditorForm}
 */
function readForm() {
  const money = {};
  for (const [key, fieldId] of MONEY_FIELDS) {
    const field = $(fieldId);
    field.value = sarvelPriceRaw(field.value);
    money[key] = field.value;
  }
  return {
    sku: $('eSku').value,
    name: $('eName').value,
    description: $('eDescription').value,
    category: $('eCat').value,
    status: $('eStatus').value,
    url: $('eUrl').value,
    money,
  };
}

async function saveOnce() {
  const form = readForm();
  const problem = formProblem(form);
  if (problem) {
    alert(problem);
    return;
  }
  const openedOn = editId;
  const opened = openedAmounts;
  await pendingPicture;
  const isNew = openedOn === null;
  const current = isNew ? { id: nextId(allProducts()), imageName: '', imageData: '' } : findProduct(openedOn);
  if (!current) return;
  const record = { ...current };
  applyForm(record, form, { multiplier: currencyMultiplier(), opened, isNew, picture: chosenPicture, now: new Date() });
  try {
    await putProducts([record], { source: 'editor', stamp: true });
  } catch (error) {
    alert(SAVE_REFUSED + messageOf(error));
    return;
  }
  closeModal();
}

/**
 * Checks the dialog, writes the product (the list then redraws itself) and closes the dialog.
 * Waits for a picture still being compressed. While one save is being written, further calls
 * join it.
 * @returns {Promise<void>}
 */
export function saveEdit() {
  saving ??= saveOnce().finally(() => { saving = null; });
  return saving;
}

/**
 * Asks, then deletes the product. A refused delete leaves it in the list and says so.
 * @param {*} id
 * @returns {Promise<void>}
 */
async function removeProduct(id) {
  const record = findProduct(id);
  if (!record) return;
  if (!confirm(`کالای «${record.name ?? ''}» حذف شود؟`)) return;
  try {
    await deleteProduct(record.id, { source: 'editor' });
  } catch (error) {
    alert(DELETE_REFUSED + messageOf(error));
  }
}

/** Runs the rows' edit and delete buttons through one listener on the table body. */
function wireRowActions() {
  on('tbody', 'click', (event) => {
    const button = event.target.closest('button');
    if (!button) return;
    if (button.dataset.edit !== undefined) edit(button.dataset.edit);
    else if (button.dataset.remove !== undefined) removeProduct(button.dataset.remove);
  });
}

/** Compresses every picture chosen in `eImage` and shows it in the preview; a refused file changes nothing. */
function wirePictureChooser() {
  on('eImage', 'change', (event) => {
    const file = event.target.files[0];
    if (!file) return;
    const turn = ++pictureTurn;
    pendingPicture = compressImage(file).then((data) => {
      if (turn !== pictureTurn) return;
      chosenPicture = { name: file.name, data };
      setPreview(data);
    }, () => {
      if (turn !== pictureTurn) return;
      event.target.value = '';
      alert(PICTURE_REFUSED);
    });
  });
}

/** The money fields format while typed and empty on focus when they hold exactly "0". */
function wireMoneyFields() {
  for (const [, fieldId] of MONEY_FIELDS) {
    on(fieldId, 'input', formatPriceOnInput);
    on(fieldId, 'focus', (event) => {
      if (event.target.value === '0') event.target.value = '';
    });
  }
}

const NO_ENTER_SAVE = (target) =>
  target instanceof HTMLTextAreaElement || target instanceof HTMLButtonElement
  || (target instanceof HTMLInputElement && target.type === 'file');

/**
 * Enter (without Shift, Ctrl, Alt or Meta) saves the open dialog, ahead of every element's own
 * handler; Enter in a text area still makes a new line and on a button still presses it.
 */
function wireEnterToSave() {
  document.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' || event.shiftKey || event.ctrlKey || event.altKey || event.metaKey) return;
    if (!$('modal').classList.contains('show') || NO_ENTER_SAVE(event.target)) return;
    event.preventDefault();
    event.stopPropagation();
    saveEdit();
  }, true);
}

/** Wires the dialog, its veil, its picture chooser and money fields, Enter-to-save and the rows' buttons. */
export function wireEditor() {
  closeOnVeil('modal', closeModal);
  wireCategoryField();
  wirePictureChooser();
  wireMoneyFields();
  wireEnterToSave();
  wireRowActions();
}
