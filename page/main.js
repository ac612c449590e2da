// The page's entry: puts the names that the markup's handlers call on `window`, then starts
// the page. The start-up order is fixed: every control and dialog is wired before the
// start-up load, so the first drawing already sees the chosen sort, currency and controls.
import { openDB, readAll, saveAll, saveOne, deleteOne } from './core/store.js';
import { closeOnVeil } from './core/dialog.js';
import { on } from './core/dom.js';
import { load } from './core/load.js';
import { importExcel } from './exchange/xlsx-import.js';
import { exportXlsx } from './exchange/xlsx-download.js';
import { exportInteractiveHtml } from './output/catalog-download.js';
import { preparePrint } from './output/print.js';
import { exportBackup, importBackup, clearAllData } from './exchange/backup.js';
import { exportSourceBackup, exportAllPackage, downloadExcelTemplate } from './exchange/bundles.js';
import { apply } from './core/list.js';
import { wireInlineEditors } from './core/inline.js';
import { wireTabs } from './core/tabs.js';
import {
  openCategoryModal, closeCategoryModal, addCategory, renameCategory, deleteCategory,
} from './core/category-dialog.js';
import {
  openProductModal, edit, closeModal, saveEdit, removeProduct,
  wirePictureChooser, wireMoneyFields, wireEnterToSave,
} from './core/editor.js';
import { loadSettings, saveSettingsLocal, wireAdText } from './output/settings.js';
import {
  openSettingsModal, closeSettingsModal, saveSettings, wireSettingsDialog,
} from './output/settings-dialog.js';
import { openWooModal, closeWooModal, saveWooConfig, testWooConnection, scanFullWooCatalog } from './sync/panel.js';
import {
  matchWooProducts, setWooFilter, toggleWooAll, applySelectedWooChanges, createSelectedDrafts,
} from './sync/review.js';
import { openWooHelp, closeWooHelp } from './sync/help.js';

// The names the markup's handlers call.
const handlers = {
  openProductModal,
  edit,
  closeModal,
  saveEdit,
  removeProduct,
  openCategoryModal,
  closeCategoryModal,
  addCategory,
  renameCategory,
  deleteCategory,
  openSettingsModal,
  closeSettingsModal,
  saveSettings,
  openWooModal,
  closeWooModal,
  saveWooConfig,
  testWooConnection,
  scanFullWooCatalog,
  matchWooProducts,
  setWooFilter,
  toggleWooAll,
  applySelectedWooChanges,
  createSelectedDrafts,
  openWooHelp,
  closeWooHelp,
  exportXlsx,
  exportInteractiveHtml,
  preparePrint,
  exportBackup,
  importBackup,
  exportSourceBackup,
  clearAllData,
  importExcel,
  downloadExcelTemplate,
  exportAllPackage,
};

// The markup's handlers call these by their global names. The store operations are global
// too, so that the page's storage can be driven and inspected from the browser.
Object.assign(window, handlers, { openDB, readAll, saveAll, saveOne, deleteOne });

function start() {
  // 1. The page-wide variables start empty (core/state.js).
  // 2. Picture chooser (with its compression), search box, category and status filters, and the
  //    list's own editors.
  wirePictureChooser();
  on('q', 'input', apply);
  on('cat', 'change', apply);
  on('st', 'change', apply);
  wireInlineEditors();
  // 3. Closing advertisement text.
  wireAdText();
  // 4. Veils of the product editor and the categories dialog.
  closeOnVeil('modal', closeModal);
  closeOnVeil('categoryModal', closeCategoryModal);
  // 5. Shop settings read over their defaults, sort choice, settings written back (applies the
  //    shop colour), settings dialog's veil, logo chooser and theme preview.
  loadSettings();
  on('sortBy', 'change', apply);
  saveSettingsLocal();
  closeOnVeil('settingsModal', closeSettingsModal);
  wireSettingsDialog();
  // 6. Price-entry formatting, the store sync dialog and its help, Enter-to-save.
  wireMoneyFields();
  closeOnVeil('wooModal', closeWooModal);
  closeOnVeil('wooHelpModal', closeWooHelp);
  wireEnterToSave();
  // 7. Keeping in step with other tabs, then the start-up load, last.
  wireTabs();
  load();
}

start();
