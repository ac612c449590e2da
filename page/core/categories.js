// TEMPORARY stand-in so that the import builds and its browser tests run; the price book's
// categories module replaces it (same names).
const KEY = 'sarvel_price_manager_categories_v151';

export function savedCategories() {
  try {
    const list = JSON.parse(localStorage.getItem(KEY));
    return Array.isArray(list) ? list.map((c) => String(c).trim()).filter(Boolean) : [];
  } catch {
    return [];
  }
}

export function saveCategories(list) {
  const names = list.map((c) => String(c ?? '').trim()).filter(Boolean);
  localStorage.setItem(KEY, JSON.stringify([...new Set(names)]));
}
