// The shop settings dialog `settingsModal`: it edits the Shop settings record, which changes only
// when the dialog is saved; cancelling, or a click on the veil, drops what was changed in it. The
// ad text area inside it stores itself on every keystroke (shared/ad-text.js). The rules live in
// settings-dialog-rules.js.
import { $, on } from '../shared/dom.js';
import { closeOnVeil, hideDialog } from '../shared/dialog.js';
import { announceChange } from '../shared/products.js';
import { PICTURE_REFUSED, compressImage } from '../shared/picture.js';
import { catalogAccent } from './catalog-styles.js';
import { appSettings, replaceSettings, saveSettingsLocal } from '../shared/settings.js';
import { currencyLabel } from '../shared/money.js';
import { updateCurrencyUI } from '../shared/currency-ui.js';
import { isPersisted, persistenceText } from '../shared/storage-persist.js';
import {
  CHOICE_LISTS, TEXT_BOXES, dialogFields, savedMessage, settingsFromDialog, themePreviewHtml,
} from './settings-dialog-rules.js';

const LOGO_SIDE = 500;
const LOGO_QUALITY = 0.85;
const NOT_STORED = 'تنظیمات در همین صفحه اعمال شد، اما مرورگر اجازه ذخیره آن را نداد (فضای ذخیره مرورگر پر است)؛ '
  + 'با بارگذاری دوباره صفحه، تنظیمات قبلی برمی‌گردد.';

// Counts logo choices and openings, so that a reduction that a newer choice or opening has
// overtaken changes nothing.
let logoTurn = 0;

function setLogoPicture(data) {
  if (data) $('sLogoPreview').src = data;
  else $('sLogoPreview').removeAttribute('src');
}

/** Fills every control from the record, shows the dialog and draws the theme preview. */
export function openSettingsModal() {
  const choices = {};
  for (const [key, id] of CHOICE_LISTS) choices[key] = [...$(id).options].map((o) => o.value);
  const fields = dialogFields(appSettings, choices);
  for (const [key, id] of [...TEXT_BOXES, ...CHOICE_LISTS]) $(id).value = fields[key];
  $('sListNumber').value = fields.listNumber;
  $('sColor').value = fields.color;
  logoTurn += 1;
  $('sLogo').value = '';
  setLogoPicture(fields.logoData);
  $('settingsModal').classList.add('show');
  renderThemePreview();
  showPersistence();
}

/** Fills the line that says whether the browser keeps the page's data when the disk runs short. */
function showPersistence() {
  isPersisted({ storage: navigator.storage, local: localStorage })
    .then((persisted) => { $('sPersisted').textContent = persistenceText(persisted); });
}

/** Hides the dialog; the record keeps what it held, and the next opening refills every control. */
export function closeSettingsModal() {
  logoTurn += 1;
  hideDialog('settingsModal');
}

/**
 * Makes the dialog's values the record, stores it and applies the accent colour, then closes the
 * dialog, redraws the list in the chosen unit and says so. A logo still being reduced is not
 * part of the save.
 */
export function saveSettings() {
  const fields = { logoData: $('sLogoPreview').getAttribute('src') ?? '' };
  for (const [key, id] of [...TEXT_BOXES, ...CHOICE_LISTS]) fields[key] = $(id).value;
  fields.listNumber = $('sListNumber').value;
  fields.color = $('sColor').value;
  replaceSettings(settingsFromDialog(fields, appSettings.logoData));
  const stored = saveSettingsLocal();
  updateCurrencyUI();
  closeSettingsModal();
  announceChange('settings');
  alert(stored ? savedMessage(currencyLabel(), appSettings.theme) : NOT_STORED);
}

/** Draws the sample of the dialog's current, unsaved theme in its current colour. */
export function renderThemePreview() {
  const box = $('themePreview');
  box.style.setProperty('--preview-accent', catalogAccent($('sColor').value));
  box.innerHTML = themePreviewHtml($('sTheme').value);
}

/**
 * Closes the dialog on a click on its veil; reduces each logo chosen in `sLogo` and shows it in the
 * dialog (stored only by a save); redraws the preview while the colour picker moves and when
 * another theme is chosen.
 */
export function wireSettingsDialog() {
  closeOnVeil('settingsModal', closeSettingsModal);
  on('sLogo', 'change', (event) => {
    const input = event.target;
    const file = input.files[0];
    input.value = '';
    if (!file) return;
    const turn = ++logoTurn;
    compressImage(file, LOGO_SIDE, LOGO_QUALITY).then((data) => {
      if (turn === logoTurn) setLogoPicture(data);
    }, () => {
      if (turn === logoTurn) alert(PICTURE_REFUSED);
    });
  });
  on('sColor', 'input', renderThemePreview);
  on('sTheme', 'change', renderThemePreview);
}
