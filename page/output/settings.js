// Temporary stand-in for the shop settings record: the defaults only, never read from or written
// to storage. The real module (record, storage, money display) replaces this file whole.

/** The Shop settings record's defaults. */
export const DEFAULT_SETTINGS = Object.freeze({
  storeName: '',
  listNumber: 1,
  phone: '',
  website: '',
  whatsapp: '',
  instagram: '',
  channel: '',
  color: '#155e75',
  logoData: '',
  priceMode: 'sale-discount',
  theme: 'classic',
  wooSalePriceSource: 'site',
  currency: 'rial',
});

/** The working record, updated in place. */
export const appSettings = { ...DEFAULT_SETTINGS };
