import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { refusalText } from '../../../../page/sync/refusals.js';

const FSI = '\u2068';
const PDI = '\u2069';
const own = (message) => ` پیام فروشگاه: «${FSI}${message}${PDI}»`;
const READ = 'خواندن محصولات پس از ۳ تلاش ناموفق بود: خواندن محصولات صفحه ۱';

describe('refusalText', () => {
  const cases = [
    // [what, the server's text, the text the page shows]
    ['a wrong key or secret (401)',
      `${READ}: HTTP 401 | {"code":"woocommerce_rest_authentication_error","message":"Invalid signature - provided signature does not match.","data":{"status":401}}`,
      `${READ}: فروشگاه Consumer Key یا Consumer Secret را نپذیرفت؛ هر دو را دوباره از ووکامرس کپی و ذخیره کنید.${own('Invalid signature - provided signature does not match.')}`],
    ['a key without write permission (403)',
      'HTTP 403: {"code":"woocommerce_rest_cannot_edit","message":"Sorry, you are not allowed to edit this resource.","data":{"status":403}}',
      `کلید API فروشگاه اجازهٔ این کار را ندارد؛ در ووکامرس کلیدی با دسترسی Read/Write بسازید و آن را ذخیره کنید.${own('Sorry, you are not allowed to edit this resource.')}`],
    ['a read-only key, refused with 401',
      'HTTP 401: {"code":"woocommerce_rest_authentication_error","message":"The API key provided does not have write permissions."}',
      `کلید API فروشگاه اجازهٔ این کار را ندارد؛ در ووکامرس کلیدی با دسترسی Read/Write بسازید و آن را ذخیره کنید.${own('The API key provided does not have write permissions.')}`],
    ['a missing route (404)',
      `${READ}: HTTP 404 | {"code":"rest_no_route","message":"No route was found matching the URL and request method.","data":{"status":404}}`,
      `${READ}: مسیر خواسته‌شده در فروشگاه پیدا نشد؛ نشانی فروشگاه یا REST API را بررسی کنید.${own('No route was found matching the URL and request method.')}`],
    ['a store that is down (503), its page no JSON',
      `${READ}: HTTP 503 | Service Unavailable`,
      `${READ}: فروشگاه در دسترس نیست یا با خطای داخلی پاسخ داد؛ کمی بعد دوباره تلاش کنید یا به مدیر سایت خبر دهید.${own('Service Unavailable')}`],
    ['a fatal error, its message in markup, after what was read back',
      'خواندن دوباره نشان داد این تغییر در فروشگاه انجام نشده است. پاسخ فروشگاه: HTTP 500: {"code":"internal_server_error","message":"\\u003cp\\u003eThere has been a critical error on this website.\\u003c/p\\u003e\\n\\u003cp\\u003eLearn more.\\u003c/p\\u003e"}',
      `خواندن دوباره نشان داد این تغییر در فروشگاه انجام نشده است. پاسخ فروشگاه: فروشگاه در دسترس نیست یا با خطای داخلی پاسخ داد؛ کمی بعد دوباره تلاش کنید یا به مدیر سایت خبر دهید.${own('There has been a critical error on this website. Learn more.')}`],
    ['a web page in place of a reply says nothing of its markup',
      `${READ}: HTTP 502 | <html><head><title>502 Bad Gateway</title></head></html>`,
      `${READ}: فروشگاه در دسترس نیست یا با خطای داخلی پاسخ داد؛ کمی بعد دوباره تلاش کنید یا به مدیر سایت خبر دهید.`],
    ['a reply cut short keeps the message it holds',
      'HTTP 400: {"code":"rest_invalid_param","message":"Invalid parameter(s): regular_price","data":{"sta',
      `فروشگاه درخواست را نپذیرفت.${own('Invalid parameter(s): regular_price')}`],
    ['an escaped message is read as text',
      'HTTP 403: {"code":"x","message":"Sorry, you can\\u2019t \\"edit\\"."}',
      `کلید API فروشگاه اجازهٔ این کار را ندارد؛ در ووکامرس کلیدی با دسترسی Read/Write بسازید و آن را ذخیره کنید.${own('Sorry, you can’t "edit".')}`],
    ['a store that cannot be reached',
      "Couldn't connect to server",
      `فروشگاه پاسخ نداد؛ نشانی فروشگاه و اتصال اینترنت را بررسی کنید یا کمی بعد دوباره تلاش کنید. (${FSI}Couldn't connect to server${PDI})`],
    ['any other text as it is', 'این کالا در فروشگاه پیدا نشد.', 'این کالا در فروشگاه پیدا نشد.'],
    ['nothing', undefined, ''],
  ];
  for (const [name, text, want] of cases) {
    it(name, () => assert.equal(refusalText(text), want));
  }

  it('never shows the store\'s raw JSON', () => {
    for (const [, text] of cases) assert.doesNotMatch(refusalText(text), /\{"code"/);
  });
});
