import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  skippedGroupsNote, updateQuestion, draftsQuestion, undoQuestion, addQuestion, addedText, applyQuestion, takenText,
} from '../../../../page/sync/questions.js';
import { WOO_HELP_SECTIONS } from '../../../../page/sync/help.js';

const item = (regular) => ({ regular_price: regular, sale_price: 0 });
const LAST = 'این محصولات منتشر نمی‌شوند و بعداً باید محتوا، تصویر، دسته‌بندی و SEO توسط ادمین سایت تکمیل شود.';

describe('the confirmation questions', () => {
  it('says that drafts taken back are deleted for good, in Persian digits', () => {
    assert.equal(undoQuestion(12, 'drafts'), '۱۲ پیش‌نویس آخرین ایجاد برای همیشه از فروشگاه حذف شود؟ '
      + 'پیش‌نویس‌هایی که از آن پس در سایت تغییر کرده‌اند دست نمی‌خورند.');
  });

  it('asks about the updates alone when no price is 0', () => {
    assert.equal(updateQuestion([item(100), item(5)]), 'قیمت و موجودی ۲ محصول تطبیق‌شده در WooCommerce به‌روزرسانی شود؟');
  });

  it('names how many updates would set the store price to 0', () => {
    const q = updateQuestion([item(0), item(100), item(0)]);
    assert.ok(q.startsWith('قیمت و موجودی ۳ محصول'), q);
    assert.match(q, /\n\nهشدار: قیمت ۲ محصول/);
  });

  it('names how many store sales the update would end, leaving out those kept or replaced', () => {
    const sale = (sale_price, site_sale_price, keep_sale) => ({ ...item(100), sale_price, site_sale_price, keep_sale });
    const q = updateQuestion([sale(0, '80'), sale(0, '80', true), sale(90, '80'), sale(0, ''), sale(0, '70')]);
    assert.match(q, /\n\nحراج فروشگاه برای ۲ محصول برداشته می‌شود، چون در Sarvel قیمت سایت کمتری ندارند؛ برای نگه‌داشتن آن‌ها «حراج‌های فروشگاه را نگه دار» را بزنید\.$/);
  });

  const drafts = [
    // [what, drafts, preview, unread variation groups, the whole question or what it must match]
    ['seven drafts: the preview and "..."', Array(7).fill(item(100)), 'l1\nl2\nl3\nl4\nl5', 0,
      `۷ محصول جدید به‌صورت «پیش‌نویس» در WooCommerce ساخته شود؟\n\nl1\nl2\nl3\nl4\nl5\n...\n\n${LAST}`],
    ['five drafts: no "..."', Array(5).fill(item(100)), 'p', 0,
      `۵ محصول جدید به‌صورت «پیش‌نویس» در WooCommerce ساخته شود؟\n\np\n\n${LAST}`],
    ['a draft at price 0 and unread variation groups: both warnings, after the note', [item(0), item(100)], 'p', 3,
      [/^۲ محصول جدید به‌صورت «پیش‌نویس» در WooCommerce ساخته شود؟\n\np\n\n/,
        new RegExp(`${LAST}\n\nهشدار: قیمت ۱ محصول.*\n\nتوجه: تنوع‌های ۳ محصول متغیر`)]],
  ];
  for (const [name, items, preview, skipped, want] of drafts) {
    it(`asks about drafts: ${name}`, () => {
      const q = draftsQuestion(items, preview, skipped);
      if (typeof want === 'string') assert.equal(q, want);
      else for (const pattern of want) assert.match(q, pattern);
    });
  }

  it('warns of unread variation groups only when there are some', () => {
    assert.equal(skippedGroupsNote(0), '');
    assert.equal(skippedGroupsNote(undefined), '');
    assert.match(skippedGroupsNote(2), /^ توجه: تنوع‌های ۲ محصول متغیر سایت خوانده نشد؛/);
  });
});

describe('the guide', () => {
  it('has its fourteen sections in order, none about manual linking', () => {
    assert.deepEqual(WOO_HELP_SECTIONS.map((s) => s.title), [
      '۱) ساخت REST API در WooCommerce', '۲) اتصال در Sarvel', '۳) SKU و تطبیق کالا', '۴) خواندن کل محصولات سایت',
      '۵) فیلترهای صفحه', '۶) انتخاب / رد انتخاب همه', '۷) تطبیق قیمت و موجودی', '۸) ریال و تومان', '۹) اعمال قیمت و موجودی',
      '۱۰) محصولات متغیر و تنوع', '۱۱) ایجاد محصول جدید به‌صورت پیش‌نویس', '۱۲) نکات امنیتی', '۱۳) خطاهای رایج',
      '۱۴) ترتیب پیشنهادی استفاده',
    ]);
    assert.ok(!JSON.stringify(WOO_HELP_SECTIONS).includes('انتخاب محصول سایت'));
  });
});

describe('adding store products to the list', () => {
  const record = (i) => ({ name: `کالای ${i}`, sku: i === 2 ? '' : `S${i}`, price: 12345 * i });
  const plan = (more = {}) => ({
    records: [1, 2, 3, 4, 5, 6].map(record), variations: 2, categories: [], withoutSku: 0, inList: [], repeated: [],
    unreadable: [], ...more,
  });

  it('asks with the count first, then five products with the price the list will hold', () => {
    assert.deepEqual(addQuestion(plan()).split('\n'), [
      '۶ محصول سایت به فهرست افزوده شود؟ (۲ تنوع در میان آن‌هاست)',
      '',
      'کالای 1 | SKU: S1 | قیمت: ۱۲٬۳۴۵ ریال',
      'کالای 2 | SKU: - | قیمت: ۲۴٬۶۹۰ ریال',
      'کالای 3 | SKU: S3 | قیمت: ۳۷٬۰۳۵ ریال',
      'کالای 4 | SKU: S4 | قیمت: ۴۹٬۳۸۰ ریال',
      'کالای 5 | SKU: S5 | قیمت: ۶۱٬۷۲۵ ریال',
      '...',
    ]);
  });

  it('names the new categories and says what to know of the rest', () => {
    const categories = ['الف', 'ب', 'پ', 'ت', 'ث', 'ج'];
    const q = addQuestion(plan({ variations: 0, categories, withoutSku: 1, inList: ['x'], repeated: ['y'] }));
    assert.ok(q.startsWith('۶ محصول سایت به فهرست افزوده شود؟\n\n'), q);
    assert.ok(q.endsWith('\n\nدسته‌بندی‌های تازه (۶): الف، ب، پ، ت، ث، …' +
      '\n\n۱ محصول SKU ندارد و بعداً با سایت تطبیق داده نمی‌شود.' +
      '\n\n۲ محصول افزوده نمی‌شود، چون SKU آن در فهرست هست یا در همین انتخاب تکرار شده است.'), q);
  });

  it('sums up what was added, and names what to check and what was left out', () => {
    assert.equal(addedText(plan({ variations: 0 })), 'افزودن به فهرست تمام شد: ۶ کالا افزوده شد.');
    assert.equal(addedText(plan({ categories: ['کفش'], unreadable: ['کالای 2'], inList: ['a', 'b'], repeated: ['c'] })),
      'افزودن به فهرست تمام شد: ۶ کالا افزوده شد (۲ تنوع). ۱ دسته‌بندی تازه ساخته شد: کفش. ' +
      '۱ کالا قیمت خوانایی در سایت نداشت؛ قیمت آن‌ها را در فهرست بررسی کنید: کالای 2. ' +
      '۲ محصول افزوده نشد، چون SKU آن در فهرست هست: a، b. ۱ محصول افزوده نشد، چون SKU آن در همین انتخاب تکرار شده بود: c.');
  });

  it('says that the pictures come too, and how many came and which did not', () => {
    assert.ok(addQuestion(plan(), true).endsWith('\n\nعکس اول هر محصول هم از سایت گرفته و کوچک می‌شود؛ '
      + 'کالاها پس از رسیدن عکس‌ها افزوده می‌شوند.'));
    assert.ok(!addQuestion(plan()).includes('عکس'));
    assert.equal(addedText(plan({ variations: 0 }), { brought: 4, noPicture: ['کالای 2', 'کالای 5'] }),
      'افزودن به فهرست تمام شد: ۶ کالا افزوده شد. عکس ۴ کالا از سایت آورده شد. '
      + '۲ کالا بی‌عکس ماند، چون عکس آن از سایت گرفته نشد: کالای 2، کالای 5.');
    assert.equal(addedText(plan({ variations: 0 }), { brought: 0, noPicture: [] }),
      'افزودن به فهرست تمام شد: ۶ کالا افزوده شد. عکس ۰ کالا از سایت آورده شد.');
  });
});

describe('taking the store\'s values', () => {
  const taking = (more = {}) => ({ changes: [{}, {}], prices: 2, stocks: 1, same: 0, gone: [], noPrice: [], ...more });

  it('asks the update\'s own question when no row is turned', () => {
    assert.equal(applyQuestion([item(100)], null), updateQuestion([item(100)]));
  });

  it('names the count of each direction, what the list takes, then the update\'s warnings', () => {
    assert.deepEqual(applyQuestion([item(100), item(0)], taking()).split('\n'), [
      'تغییرات انتخاب‌شده اعمال شود؟',
      'فهرست ← سایت: قیمت و موجودی ۲ محصول تطبیق‌شده در WooCommerce به‌روزرسانی می‌شود.',
      'سایت ← فهرست: ۲ کالای فهرست از سایت به‌روز می‌شود (قیمت ۲ کالا و موجودی ۱ کالا).',
      '',
      'هشدار: قیمت ۱ محصول از موارد انتخاب‌شده در Sarvel صفر است؛ با تأیید، قیمت عادی آن‌ها در سایت صفر می‌شود و رایگان فروخته می‌شوند.',
    ]);
  });

  it('says what it cannot take, and that nothing changes when nothing differs', () => {
    const notes = { same: 1, gone: ['سیم'], noPrice: ['کلید'] };
    assert.equal(applyQuestion([], taking({ changes: [], prices: 0, stocks: 0, ...notes })),
      'تغییرات انتخاب‌شده اعمال شود؟\nسایت ← فهرست: چیزی در فهرست تغییر نمی‌کند. ۱ کالا با سایت برابر است.' +
      ' ۱ کالا در سایت قیمتی ندارد و قیمتش گرفته نمی‌شود: کلید. ۱ کالا دیگر در فهرست نیست: سیم.');
    assert.equal(takenText(taking({ stocks: 0 })),
      'سایت ← فهرست: قیمت ۲ کالا از سایت گرفته شد؛ برای برگرداندن آن در فهرست «بازگرداندن آخرین تغییر گروهی» را بزنید.');
    assert.equal(takenText(taking({ changes: [], prices: 0, stocks: 0, same: 3 })),
      'سایت ← فهرست: چیزی در فهرست تغییر نکرد. ۳ کالا با سایت برابر است.');
  });
});
