// Whether the program behind the page still answers. Closed from its tray icon, or gone after a
// reboot with the tab restored, it would otherwise only show as a failure at the user's next
// click; a banner says so at once and goes when the program answers again. The asking is cheap:
// a bodiless request to a route of its own, at a calm interval while the page is in sight, and at
// once when the page comes back into sight or is focused. No DOM access at import.

/** What the banner says. */
export const CLOSED_TEXT = 'برنامه بسته شده است؛ آن را دوباره باز کنید';

/** Between two askings while the page is in sight: an idle program is not woken more often. */
export const ASK_EVERY_MS = 30_000;

/** The route that answers nothing but that the program is there. */
export const ALIVE_PATH = '/alive';

/**
 * Asks the program once: true when any reply came, whatever its status (a refusal still means
 * it runs), false when none could.
 * @param {typeof fetch} fetchFn
 * @returns {Promise<boolean>}
 */
export async function answers(fetchFn) {
  try {
    await fetchFn(ALIVE_PATH, { method: 'HEAD', cache: 'no-store' });
    return true;
  } catch {
    return false;
  }
}

/**
 * Watches the program: `show(true)` once it stops answering, `show(false)` once it answers again.
 * Askings never overlap; a hidden page is not asked for.
 * @param {{ ask: () => Promise<boolean>, show: (closed: boolean) => void, every?: number,
 *   win: Pick<Window, 'addEventListener'|'setInterval'>, doc: Pick<Document, 'addEventListener'|'hidden'> }} how
 * @returns {() => Promise<void>} asks at once (when some request found the program gone, say)
 */
export function watchServer({ ask, show, every = ASK_EVERY_MS, win, doc }) {
  let closed = false;
  let asking = null;
  const check = () => {
    asking ??= ask().then((up) => {
      asking = null;
      if (up !== closed) return;
      closed = !up;
      show(closed);
    });
    return asking;
  };
  const inSight = () => {
    if (!doc.hidden) check();
  };
  win.setInterval(inSight, every);
  win.addEventListener('focus', inSight);
  doc.addEventListener('visibilitychange', inSight);
  return check;
}

let checkNow = () => {};

/** Asks the program at once; for a request that found no program behind the page. */
export function serverMayBeGone() {
  checkNow();
}

/** Shows the page's banner while the program is not answering. */
export function wireServerWatch() {
  const banner = document.getElementById('closedBanner');
  banner.textContent = CLOSED_TEXT;
  checkNow = watchServer({
    ask: () => answers(fetch),
    show: (closed) => { banner.hidden = !closed; },
    win: window,
    doc: document,
  });
}
