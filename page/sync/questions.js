// What the sync panel asks before it changes the store, and the warnings it adds to its status
// line. Counts are written with Persian digits, as in every alert of the page. No DOM access.
import { fmt } from '../shared/format.js';
import { currencyLabel, displayMoney, normPrice } from '../shared/money.js';

/**
 * The warning for variable products whose variations the store did not list: their SKUs are
 * unknown, so page products carrying them look as if the store lacked them.
 * @param {number} groups how many variable products went unread ("variation_groups_skipped")
 * @returns {string} empty when none did; otherwise a sentence opening with a space
 */
export function skippedGroupsNote(groups) {
  if (!(groups > 0)) return '';
  return ` توجه: تنوع‌های ${fmt(groups)} محصول متغیر سایت خوانده نشد؛ ` +
    'کالایی از Sarvel که SKU آن مال همین تنوع‌ها باشد، ممکن است به‌اشتباه «فقط در Sarvel» دیده شود.';
}

/**
 * How many items would set the store's regular price to 0.
 * @param {Array<{regular_price: number}>} items update or draft items
 * @returns {number}
 */
export function freePriceCount(items) {
  return items.filter((item) => item.regular_price === 0).length;
}

/**
 * How many update items would end a sale the store has: they bring no sale price of their own
 * and do not keep the store's.
 * @param {Array<{sale_price: number, site_sale_price?: string, keep_sale?: boolean}>} items
 * @returns {number}
 */
export function endedSaleCount(items) {
  return items.filter((item) => !item.keep_sale && !(item.sale_price > 0) && normPrice(item.site_sale_price) > 0).length;
}

/**
 * The question before prices and stock are pushed to matched store items.
 * @param {Array<{regular_price: number}>} items the update items
 * @returns {string}
 */
export function updateQuestion(items) {
  return 'قیمت و موجودی ' + fmt(items.length) + ' محصول تطبیق‌شده در WooCommerce به‌روزرسانی شود؟' + updateWarnings(items);
}

/**
 * The warnings that go with an update: the store sales it would end and the prices it would set to 0.
 * @param {Array<{regular_price: number}>} items the update items
 * @returns {string} each after an empty line; empty when none applies
 */
function updateWarnings(items) {
  let warnings = '';
  const ended = endedSaleCount(items);
  if (ended > 0) {
    warnings += `\n\nحراج فروشگاه برای ${fmt(ended)} محصول برداشته می‌شود، چون در Sarvel قیمت سایت کمتری ندارند؛ ` +
      'برای نگه‌داشتن آن‌ها «حراج‌های فروشگاه را نگه دار» را بزنید.';
  }
  const free = freePriceCount(items);
  if (free > 0) {
    warnings += `\n\nهشدار: قیمت ${fmt(free)} محصول از موارد انتخاب‌شده در Sarvel صفر است؛ ` +
      'با تأیید، قیمت عادی آن‌ها در سایت صفر می‌شود و رایگان فروخته می‌شوند.';
  }
  return warnings;
}

/**
 * The question before draft products are created: the count, a preview of the first five, the
 * reminder that drafts stay unpublished, then the warnings that apply.
 * @param {object[]} drafts the draft items
 * @param {string} preview the preview lines (see draftPreview)
 * @param {number} skippedGroups variable products the last match could not read
 * @returns {string}
 */
export function draftsQuestion(drafts, preview, skippedGroups) {
  let question = fmt(drafts.length) + ' محصول جدید به‌صورت «پیش‌نویس» در WooCommerce ساخته شود؟\n\n' + preview +
    (drafts.length > 5 ? '\n...' : '') +
    '\n\nاین محصولات منتشر نمی‌شوند و بعداً باید محتوا، تصویر، دسته‌بندی و SEO توسط ادمین سایت تکمیل شود.';
  const free = freePriceCount(drafts);
  if (free > 0) {
    question += `\n\nهشدار: قیمت ${fmt(free)} محصول از موارد انتخاب‌شده در Sarvel صفر است و پیش‌نویس آن‌ها با قیمت صفر ساخته می‌شود.`;
  }
  if (skippedGroups > 0) {
    question += `\n\nتوجه: تنوع‌های ${fmt(skippedGroups)} محصول متغیر سایت خوانده نشد؛ ` +
      'ممکن است بعضی از این کالاها در همان تنوع‌ها وجود داشته باشند و پیش‌نویس تکراری ساخته شود.';
  }
  return question;
}

/**
 * The note under the status line when the match used the catalog of an earlier read of the store.
 * @param {number} at when the store was read, in milliseconds since 1970
 * @returns {string} the time in the page's clock, Persian digits
 */
export function scanNote(at) {
  return 'بر پایه خواندن سایت در ساعت ' + new Date(at).toLocaleTimeString('fa-IR');
}

/**
 * The question before the last push is taken back.
 * @param {number} count the items kept
 * @param {string} [kind] "update" or "drafts"
 * @returns {string}
 */
export function undoQuestion(count, kind) {
  if (kind === 'drafts') {
    return fmt(count) + ' پیش‌نویس آخرین ایجاد برای همیشه از فروشگاه حذف شود؟ ' +
      'پیش‌نویس‌هایی که از آن پس در سایت تغییر کرده‌اند دست نمی‌خورند.';
  }
  return 'قیمت و موجودی ' + fmt(count) + ' کالا به پیش از آخرین به‌روزرسانی بازگردانده شود؟ ' +
    'کالاهایی که از آن پس در سایت تغییر کرده‌اند دست نمی‌خورند.';
}

/**
 * The first names of a list joined as Persian lists are, "…" after them when there are more.
 * @param {string[]} names
 * @returns {string}
 */
function someNames(names) {
  return names.slice(0, 5).join('، ') + (names.length > 5 ? '، …' : '');
}

/**
 * The question before store products are added to the list: the count first, then the first five
 * with the price the list will hold, in the shop's unit, the categories to be made, whether their
 * pictures come too and what the owner should know of the rest.
 * @param {ReturnType<typeof import('./added-products.js').additionPlan>} plan
 * @param {boolean} [withPictures]
 * @returns {string}
 */
export function addQuestion(plan, withPictures = false) {
  const { records } = plan;
  const line = (r) => `${r.name} | SKU: ${r.sku || '-'} | قیمت: ${displayMoney(r.price)} ${currencyLabel()}`;
  let question = `${fmt(records.length)} محصول سایت به فهرست افزوده شود؟` +
    (plan.variations > 0 ? ` (${fmt(plan.variations)} تنوع در میان آن‌هاست)` : '') + '\n\n' +
    records.slice(0, 5).map(line).join('\n') + (records.length > 5 ? '\n...' : '');
  if (plan.categories.length > 0) {
    question += `\n\nدسته‌بندی‌های تازه (${fmt(plan.categories.length)}): ${someNames(plan.categories)}`;
  }
  if (withPictures) {
    question += '\n\nعکس اول هر محصول هم از سایت گرفته و کوچک می‌شود؛ کالاها پس از رسیدن عکس‌ها افزوده می‌شوند.';
  }
  if (plan.withoutSku > 0) {
    question += `\n\n${fmt(plan.withoutSku)} محصول SKU ندارد و بعداً با سایت تطبیق داده نمی‌شود.`;
  }
  const left = plan.inList.length + plan.repeated.length;
  if (left > 0) {
    question += `\n\n${fmt(left)} محصول افزوده نمی‌شود، چون SKU آن در فهرست هست یا در همین انتخاب تکرار شده است.`;
  }
  return question;
}

/**
 * The status line after store products were added: how many, the categories made, the prices to
 * check, the products whose picture could not be brought and what was left out.
 * @param {ReturnType<typeof import('./added-products.js').additionPlan>} plan
 * @param {{brought: number, noPicture: string[]}} [pictures] when pictures were asked for: how many
 *   products got theirs, and the names of those whose picture could not be brought
 * @returns {string}
 */
export function addedText(plan, pictures) {
  const parts = [`افزودن به فهرست تمام شد: ${fmt(plan.records.length)} کالا افزوده شد` +
    (plan.variations > 0 ? ` (${fmt(plan.variations)} تنوع).` : '.')];
  const named = (list, sentence) => {
    if (list.length > 0) parts.push(`${fmt(list.length)} ${sentence}: ${someNames(list)}.`);
  };
  named(plan.categories, 'دسته‌بندی تازه ساخته شد');
  named(plan.unreadable, 'کالا قیمت خوانایی در سایت نداشت؛ قیمت آن‌ها را در فهرست بررسی کنید');
  if (pictures) parts.push(`عکس ${fmt(pictures.brought)} کالا از سایت آورده شد.`);
  if (pictures) named(pictures.noPicture, 'کالا بی‌عکس ماند، چون عکس آن از سایت گرفته نشد');
  named(plan.inList, 'محصول افزوده نشد، چون SKU آن در فهرست هست');
  named(plan.repeated, 'محصول افزوده نشد، چون SKU آن در همین انتخاب تکرار شده بود');
  return parts.join(' ');
}

/** What taking the store's values changes in the list, counted: the prices, the stock words. */
function takenCounts(taking) {
  const parts = [];
  if (taking.prices > 0) parts.push(`قیمت ${fmt(taking.prices)} کالا`);
  if (taking.stocks > 0) parts.push(`موجودی ${fmt(taking.stocks)} کالا`);
  return parts.join(' و ');
}

/**
 * What the owner should know of the rows whose values could not be taken, each after a space.
 * @param {ReturnType<typeof import('./store-values.js').takePlan>} taking
 * @returns {string}
 */
function takenNotes(taking) {
  let notes = '';
  if (taking.same > 0) notes += ` ${fmt(taking.same)} کالا با سایت برابر است.`;
  if (taking.noPrice.length > 0) notes += ` ${fmt(taking.noPrice.length)} کالا در سایت قیمتی ندارد و قیمتش گرفته نمی‌شود: ${someNames(taking.noPrice)}.`;
  if (taking.gone.length > 0) notes += ` ${fmt(taking.gone.length)} کالا دیگر در فهرست نیست: ${someNames(taking.gone)}.`;
  return notes;
}

/**
 * The question before the ticked matched rows are applied: with rows turned to «سایت ← فهرست», it
 * names the count of each direction, what the list takes, then the update's warnings; without
 * them, the update's own question.
 * @param {object[]} items the update items («فهرست ← سایت»)
 * @param {ReturnType<typeof import('./store-values.js').takePlan>|null} taking the rows «سایت ← فهرست»
 * @returns {string}
 */
export function applyQuestion(items, taking) {
  if (!taking) return updateQuestion(items);
  const lines = ['تغییرات انتخاب‌شده اعمال شود؟'];
  if (items.length > 0) {
    lines.push(`فهرست ← سایت: قیمت و موجودی ${fmt(items.length)} محصول تطبیق‌شده در WooCommerce به‌روزرسانی می‌شود.`);
  }
  lines.push(taking.changes.length > 0
    ? `سایت ← فهرست: ${fmt(taking.changes.length)} کالای فهرست از سایت به‌روز می‌شود (${takenCounts(taking)}).` + takenNotes(taking)
    : 'سایت ← فهرست: چیزی در فهرست تغییر نمی‌کند.' + takenNotes(taking));
  return lines.join('\n') + updateWarnings(items);
}

/**
 * The status line's sentence after the store's values were taken into the list, with the way back.
 * @param {ReturnType<typeof import('./store-values.js').takePlan>} taking
 * @returns {string}
 */
export function takenText(taking) {
  if (taking.changes.length === 0) return 'سایت ← فهرست: چیزی در فهرست تغییر نکرد.' + takenNotes(taking);
  return `سایت ← فهرست: ${takenCounts(taking)} از سایت گرفته شد؛ ` +
    'برای برگرداندن آن در فهرست «بازگرداندن آخرین تغییر گروهی» را بزنید.' + takenNotes(taking);
}
