// The page's entry: puts the names that the markup's handlers call on `window`, then starts
// the page. The start-up order is fixed: every control and dialog is wired before the
// start-up load, so the first drawing already sees the chosen sort, currency and controls.
import { openDB, readAll, saveAll, saveOne, deleteOne } from './shared/store.js';
import { load } from './shared/load.js';
import { importExcel } from './exchange/xlsx-import.js';
import { exportXlsx } from './exchange/xlsx-download.js';
import { exportInteractiveHtml } from './output/catalog-download.js';
import { preparePrint } from './output/print.js';
import { exportBackup, importBackup, clearAllData } from './exchange/backup.js';
import { exportSourceBackup, exportAllPackage, downloadExcelTemplate } from './exchange/bundles.js';
import { closeKeptVersions, openKeptVersions, startKeptCopy, wireKeptVersions } from './exchange/kept-offer.js';
import { wireListControls } from './list/list.js';
import { wireInlineEditors } from './list/inline.js';
import { wireTabs } from './shared/tabs.js';
import { wirePersistence } from './shared/storage-persist.js';
import { wireServerWatch } from './shared/server-watch.js';
import { wireBulkPrice } from './bulk-price/dialog.js';
import { openCategoryModal, closeCategoryModal, addCategory, wireCategoryDialog } from './categories/dialog.js';
import { openProductModal, closeModal, saveEdit, wireEditor } from './editor/editor.js';
import { loadSettings, saveSettingsLocal } from './shared/settings.js';
import { wireAdText } from './shared/ad-text.js';
import {
  openSettingsModal, closeSettingsModal, saveSettings, wireSettingsDialog,
} from './output/settings-dialog.js';
import {
  openWooModal, closeWooModal, saveWooConfig, testWooConnection, scanFullWooCatalog, wireSyncPanel,
} from './sync/panel.js';
import { matchWooProducts, setWooFilter, wireResultTable } from './sync/review.js';
import { applySelectedWooChanges, createSelectedDrafts } from './sync/apply.js';
import { openWooHelp, closeWooHelp, wireSyncHelp } from './sync/help.js';
import { undoLastPush } from './sync/undo.js';
import { addSelectedToList } from './sync/add-to-list.js';

// The names the markup's handlers call.
const handlers = {
  openProductModal,
  closeModal,
  saveEdit,
  openCategoryModal,
  closeCategoryModal,
  addCategory,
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
  applySelectedWooChanges,
  createSelectedDrafts,
  addSelectedToList,
  undoLastPush,
  openWooHelp,
  closeWooHelp,
  exportXlsx,
  exportInteractiveHtml,
  preparePrint,
  exportBackup,
  importBackup,
  openKeptVersions,
  closeKeptVersions,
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
  // The list: search box, filters and sort choice, its own editors; the product editor with its
  // picture chooser, money fields, Enter-to-save and the rows' buttons.
  wireListControls();
  wireInlineEditors();
  wireEditor();
  // The closing advertisement text, and the categories dialog.
  wireAdText();
  wireCategoryDialog();
  wireBulkPrice();
  // Shop settings read over their defaults and written back (applies the shop colour), and their
  // dialog.
  loadSettings();
  saveSettingsLocal();
  wireSettingsDialog();
  // The store sync dialog, its result table and its help.
  wireSyncPanel();
  wireResultTable();
  wireSyncHelp();
  wireKeptVersions();
  // Asking the browser to keep the data at the user's first change; keeping in step with other
  // tabs, then the start-up load, last; after it, the program's kept copy follows the changes and
  // is offered to an empty list.
  wirePersistence();
  wireTabs();
  // A banner while the program behind the page is closed.
  wireServerWatch();
  load().then(startKeptCopy);
}

start();
