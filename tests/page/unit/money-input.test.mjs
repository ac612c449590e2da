import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { sarvelPriceFormat, sarvelPriceRaw } from '../../../page/core/money-input.js';

describe('sarvelPriceRaw and sarvelPriceFormat', () => {
  const cases = [
    ['nothing', undefined, '', ''],
    ['empty text', '', '', ''],
    ['no digits', 'abc', '', ''],
    ['three digits', '123', '123', '123'],
    ['four digits', '1234', '1234', '1,234'],
    ['leading zeros, grouped like the rest', '0001234', '0001234', '0,001,234'],
    ['letters and a comma typed between digits', '12a3,4', '1234', '1,234'],
    ['Persian digits', '۱۲۳۴', '1234', '1,234'],
    ['Persian digits with the Persian separator', '۱٬۲۳۴٬۵۶۷', '1234567', '1,234,567'],
    ['a sign and a decimal mark', '-12.50', '1250', '1,250'],
    ['spaces', ' 1 000 000 ', '1000000', '1,000,000'],
    ['a number', 98765, '98765', '98,765'],
  ];
  for (const [name, input, raw, formatted] of cases) {
    it(`reads ${name}`, () => {
      assert.equal(sarvelPriceRaw(input), raw, `raw of ${name}`);
      assert.equal(sarvelPriceFormat(input), formatted, `format of ${name}`);
    });
  }
});
