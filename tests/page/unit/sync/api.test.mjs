import { afterEach, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { wooApi } from '../../../../page/sync/api.js';

const realFetch = globalThis.fetch;
afterEach(() => { globalThis.fetch = realFetch; });

/** Makes the next fetch answer `body` with `status`, and records what it was asked. */
function answer(status, body) {
  const asked = [];
  globalThis.fetch = async (path, options) => {
    asked.push({ path, options });
    return new Response(body, { status });
  };
  return asked;
}

describe('wooApi', () => {
  it('returns the parsed reply and never uses the browser cache', async () => {
    const asked = answer(200, '{"ok":true}\n');
    assert.deepEqual(await wooApi('/woo/config', { method: 'POST', body: '{}' }), { ok: true });
    assert.deepEqual(asked, [{ path: '/woo/config', options: { method: 'POST', body: '{}', cache: 'no-store' } }]);
  });

  const html = '<html>' + 'x'.repeat(300) + '</html>';
  const failures = [
    ['an error reply carries the server\'s message, a store refusal explained', 502, '{"error":"تست اتصال: HTTP 401"}',
      'تست اتصال: فروشگاه Consumer Key یا Consumer Secret را نپذیرفت؛ هر دو را دوباره از ووکامرس کپی و ذخیره کنید.'],
    ['an error reply carries the server\'s own message as it is', 502, '{"error":"نشانی فروشگاه خالی است"}', 'نشانی فروشگاه خالی است'],
    ['an error status without "error" names the status', 404, '[1]', 'HTTP 404'],
    ['an empty error reply names the status', 500, '', 'HTTP 500'],
    ['a body that is not JSON is shown cut to 180 characters', 200, html, 'پاسخ نامعتبر از برنامه/سایت: ' + html.slice(0, 180)],
    ['a body that is not JSON wins over the error status', 502, html, 'پاسخ نامعتبر از برنامه/سایت: ' + html.slice(0, 180)],
    ['a blank success', 200, '  \n', 'پاسخ خالی دریافت شد. دوباره تلاش کنید.'],
  ];
  for (const [name, status, body, message] of failures) {
    it(name, async () => {
      answer(status, body);
      await assert.rejects(wooApi('/woo/test'), { message });
    });
  }
});
