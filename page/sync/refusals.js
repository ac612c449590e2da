// The store's refusals as a shop owner reads them: the server passes on the store's status and
// its JSON reply as they came, and this turns them into what went wrong and what to do, with the
// store's own message after it, isolated so that its English keeps its own direction.
// No DOM access.

import { storeText } from './store-text.js';

const FSI = '\u2068';
const PDI = '\u2069';

// What each refusal means to the shop, by the store's error code, its message or the reply's
// status; first match wins. A read-only key is refused with 401 and a message about permissions.
const MEANINGS = [
  [(status, code, message) => /^woocommerce_rest_cannot_(edit|create|delete|batch)/.test(code) || status === 403
    || (status === 401 && /permission/i.test(message)),
    'کلید API فروشگاه اجازهٔ این کار را ندارد؛ در ووکامرس کلیدی با دسترسی Read/Write بسازید و آن را ذخیره کنید.'],
  [(status, code) => status === 401 || /authentication|cannot_view|invalid_(consumer_)?(key|signature)/.test(code),
    'فروشگاه Consumer Key یا Consumer Secret را نپذیرفت؛ هر دو را دوباره از ووکامرس کپی و ذخیره کنید.'],
  [(status, code) => status === 404 || code === 'rest_no_route',
    'مسیر خواسته‌شده در فروشگاه پیدا نشد؛ نشانی فروشگاه یا REST API را بررسی کنید.'],
  [(status) => status >= 500,
    'فروشگاه در دسترس نیست یا با خطای داخلی پاسخ داد؛ کمی بعد دوباره تلاش کنید یا به مدیر سایت خبر دهید.'],
  [(status) => status >= 400,
    'فروشگاه درخواست را نپذیرفت.'],
];
const UNREACHABLE = 'فروشگاه پاسخ نداد؛ نشانی فروشگاه و اتصال اینترنت را بررسی کنید یا کمی بعد دوباره تلاش کنید.';
const NETWORK = /could(?:n't| not) (?:connect|resolve)|connection (?:refused|reset)|failed to connect|timed? ?out|timeout was reached|name or service not known/i;

/** A JSON string's field from a reply that may have been cut short. */
function field(body, name) {
  const m = new RegExp(`"${name}"\\s*:\\s*"((?:[^"\\\\]|\\\\.)*)"`).exec(body);
  if (!m) return '';
  try {
    return JSON.parse(`"${m[1]}"`);
  } catch {
    return m[1];
  }
}

/**
 * The server's error text with a store refusal explained: "HTTP <status> | <reply>" (or ": ") becomes the
 * meaning and what to do, then the store's message (never its raw JSON); a store that could not
 * be reached is said so. Any other text comes back as it is.
 * @param {string} text
 * @returns {string}
 */
export function refusalText(text) {
  const said = String(text ?? '');
  const http = /HTTP (\d{3})(?:(?: \||:) ([\s\S]*))?$/.exec(said);
  if (!http) return NETWORK.test(said) ? `${UNREACHABLE} (${FSI}${said}${PDI})` : said;
  const status = Number(http[1]);
  const body = http[2] ?? '';
  const code = field(body, 'code');
  // WordPress writes some messages as HTML, and a web page in place of a reply is markup only.
  const raw = field(body, 'message') || (/^\s*[{<]/.test(body) ? '' : body);
  const own = storeText(raw).replace(/\s+/g, ' ').trim();
  const meaning = MEANINGS.find(([applies]) => applies(status, code, own));
  if (!meaning) return said;
  const before = said.slice(0, http.index).replace(/[:\s]+$/, '');
  return (before ? `${before}: ` : '') + meaning[1] + (own ? ` پیام فروشگاه: «${FSI}${own}${PDI}»` : '');
}
