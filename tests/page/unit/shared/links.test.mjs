import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { linkWrap, normalizedUrl } from '../../../../page/shared/links.js';

describe('normalizedUrl', () => {
  const cases = [
    ['missing', undefined, ''],
    ['empty', '', ''],
    ['blank', '   ', ''],
    ['without a scheme', 'shop.ir/p/1', 'https://shop.ir/p/1'],
    ['with spaces around it', '  shop.ir ', 'https://shop.ir'],
    ['scheme-relative', '//cdn.shop.ir/a.jpg', 'https://cdn.shop.ir/a.jpg'],
    ['https', 'https://shop.ir', 'https://shop.ir'],
    ['http, kept', 'http://shop.ir', 'http://shop.ir'],
    ['an upper-case scheme', 'HTTPS://Shop.ir', 'HTTPS://Shop.ir'],
    ['a script address, made a web address', 'javascript:alert(1)', 'https://javascript:alert(1)'],
    ['a file address, made a web address', 'file:///etc/passwd', 'https://file:///etc/passwd'],
  ];
  for (const [name, url, want] of cases) {
    it(`normalizes ${name}`, () => assert.equal(normalizedUrl(url), want, name));
  }
});

describe('linkWrap', () => {
  it('wraps markup in a link that opens in a new tab', () => {
    assert.equal(linkWrap({ url: 'shop.ir/?a=1&b="2"' }, '<b>x</b>', 'product-link'),
      '<a class="product-link" href="https://shop.ir/?a=1&amp;b=&quot;2&quot;" target="_blank" rel="noopener"><b>x</b></a>');
  });
  it('gives an empty class attribute without a class', () => {
    assert.match(linkWrap({ url: 'a.ir' }, 'x'), /^<a class="" href="https:\/\/a.ir"/);
  });
  it('returns the markup unchanged without an address', () => {
    assert.equal(linkWrap({ url: '  ' }, '<i>x</i>', 'c'), '<i>x</i>');
    assert.equal(linkWrap({}, 'x'), 'x');
  });
});
