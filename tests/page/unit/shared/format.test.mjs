import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { esc, fmt, stampText } from '../../../../page/shared/format.js';

describe('esc', () => {
  const cases = [
    ['null', null, ''],
    ['undefined', undefined, ''],
    ['empty text', '', ''],
    ['zero', 0, '0'],
    ['false', false, 'false'],
    ['a number', 12.5, '12.5'],
    ['an apostrophe', "Sam's", 'Sam&#39;s'],
    ['all five characters', `<a href="x">'&'</a>`, '&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;'],
    ['an entity already written', '&amp;', '&amp;amp;'],
    ['Persian text untouched', 'کالای «تست»', 'کالای «تست»'],
  ];
  for (const [name, input, want] of cases) {
    it(`escapes ${name}`, () => assert.equal(esc(input), want, name));
  }
});

describe('fmt', () => {
  const G = '\u066c'; // Arabic thousands separator
  const D = '\u066b'; // Arabic decimal separator
  const cases = [
    ['empty text', '', '۰'],
    ['null', null, '۰'],
    ['undefined', undefined, '۰'],
    ['zero', 0, '۰'],
    ['NaN', NaN, '۰'],
    ['text that is no number', 'abc', '۰'],
    ['three digits', 999, '۹۹۹'],
    ['a million', 1234567, `۱${G}۲۳۴${G}۵۶۷`],
    ['numeric text', '2500', `۲${G}۵۰۰`],
    ['one fraction digit', 1234.5, `۱${G}۲۳۴${D}۵`],
    ['more than three fraction digits', 1.23456, `۱${D}۲۳۵`],
  ];
  for (const [name, input, want] of cases) {
    it(`formats ${name}`, () => assert.equal(fmt(input), want, name));
  }
});

describe('stampText', () => {
  it('writes local time in the Solar Hijri calendar with Persian digits', () => {
    const zone = process.env.TZ;
    process.env.TZ = 'Asia/Tehran';
    try {
      // 1 Farvardin 1403, 10:00 in Tehran
      assert.equal(stampText(new Date('2024-03-20T06:30:00Z')), '۱۴۰۳/۱/۱, ۱۰:۰۰:۰۰');
    } finally {
      if (zone === undefined) delete process.env.TZ;
      else process.env.TZ = zone;
    }
  });
});
