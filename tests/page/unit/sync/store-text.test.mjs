import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { siteName, storeText } from '../../../../page/sync/store-text.js';
import { siteRowsHtml } from '../../../../page/sync/tables.js';

describe('store names as text', () => {
  const cases = [
    ['tags and an entity', 'ظرف &amp; لیوان <b>ویژه</b> 53', 'ظرف & لیوان ویژه 53'],
    ['numeric references', 'کد&#8204;ها &#x645;', 'کد\u200cها م'],
    ['an escaped tag stays text', '&lt;b&gt;', '<b>'],
    ['an unknown or broken reference stays', '&foo; &#0; & x', '&foo; &#0; & x'],
    ['nothing', undefined, ''],
  ];
  for (const [name, html, want] of cases) it(name, () => assert.equal(storeText(html), want));

  it('names a variation after its parent, unless the store already did', () => {
    const parents = new Map([[5, { name: 'پیراهن &amp; شلوار' }]]);
    assert.equal(siteName({ kind: 'variation', parent_id: 5, name: 'مشکی, M' }, parents), 'پیراهن & شلوار – مشکی, M');
    assert.equal(siteName({ kind: 'variation', parent_id: 5, name: 'پیراهن &amp; شلوار - آبی' }, parents), 'پیراهن & شلوار - آبی');
    assert.equal(siteName({ kind: 'variation', parent_id: 9, name: 'سفید' }, parents), 'سفید');
    assert.equal(siteName({ kind: 'product', name: 'a<br>b' }, parents), 'ab');
  });

  it('names a variation by its options when the store lists them, leaving an open one out', () => {
    const parents = new Map([[5, { name: 'پیراهن' }]]);
    const variation = { kind: 'variation', parent_id: 5, name: 'پیراهن' };
    const cases = [
      [[{ name: 'رنگ', option: 'مشکی' }, { name: 'سایز', option: 'M' }, { name: 'جنس', option: 'نخ' }], 'پیراهن – مشکی، M، نخ'],
      [[{ name: 'رنگ', option: '' }, { name: 'سایز', option: 'L &amp; XL' }], 'پیراهن – L & XL'],
      [[{ name: 'رنگ', option: '' }], 'پیراهن'],
      ['not a list', 'پیراهن'],
    ];
    for (const [attributes, want] of cases) assert.equal(siteName({ ...variation, attributes }, parents), want, JSON.stringify(attributes));
    assert.equal(siteName({ ...variation, parent_id: 9, attributes: cases[0][0] }, parents), 'پیراهن', 'no parent known: its own name');
  });

  it('is what the site view shows, a parent found among every item of the scan', () => {
    const all = [{ id: 5, kind: 'product', type: 'variable', name: 'پیراهن' }, { id: 6, kind: 'variation', parent_id: 5, name: 'مشکی' }];
    assert.ok(siteRowsHtml([all[1]], all).includes('<td class="name">پیراهن – مشکی</td>'));
  });
});
