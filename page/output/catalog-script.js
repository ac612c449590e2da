// The interactive catalog's script. The saved document carries the text of `catalogScript` and
// calls it once after the markup, so the function must stand alone: no imports, no outside names.

/**
 * Wires the catalog's bar and category headers. Keeps a set of folded groups and runs a filter
 * pass at the start and after every change: a product row shows when the search text (lower
 * case, untrimmed) is empty or occurs in its `data-search`, its group is the chosen category
 * (or none is chosen), its status is the chosen one (or none is), and its group is not folded.
 * A header looks folded when its group is folded or another category is chosen; headers never hide.
 * A click folds or unfolds a group; a double click chooses the group in the category list (its
 * two clicks have cancelled each other by then); choosing a category unfolds every group.
 */
export function catalogScript() {
  const search = document.getElementById('search');
  const category = document.getElementById('fcat');
  const status = document.getElementById('fst');
  const rows = Array.from(document.querySelectorAll('tr.item'));
  const headers = Array.from(document.querySelectorAll('tr.cat'));
  const folded = new Set();

  function pass() {
    const text = search.value.toLowerCase();
    const chosen = category.value;
    for (const row of rows) {
      const shown = (!text || row.dataset.search.includes(text))
        && (!chosen || row.dataset.cat === chosen)
        && (!status.value || row.dataset.status === status.value)
        && !folded.has(row.dataset.cat);
      row.style.display = shown ? '' : 'none';
    }
    for (const header of headers) {
      const group = header.dataset.cat;
      header.classList.toggle('collapsed', folded.has(group) || (chosen !== '' && group !== chosen));
    }
  }

  search.addEventListener('input', pass);
  category.addEventListener('change', () => {
    folded.clear();
    pass();
  });
  status.addEventListener('change', pass);
  for (const header of headers) {
    header.addEventListener('click', () => {
      const group = header.dataset.cat;
      if (folded.has(group)) folded.delete(group);
      else folded.add(group);
      pass();
    });
    header.addEventListener('dblclick', () => {
      folded.clear();
      category.value = header.dataset.cat;
      pass();
    });
  }
  document.getElementById('print').addEventListener('click', () => window.print());
  pass();
}
