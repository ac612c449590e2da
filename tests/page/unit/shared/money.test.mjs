import { afterEach, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  currencyLabel, currencyMultiplier, displayMoney, normPrice, rialsFromTyped, sarvelPriceForSite, sarvelPriceFormat,
  sarvelPriceRaw, sheetNumber, shownAmount, storedAmount, wholeShownAmount,
} from '../../../../page/shared/money.js';
import { DEFAULT_SETTINGS, appSettings, replaceSettings } from '../../../../page/shared/settings.js';

const G = '\u066c'; // Arabic thousands separator
const D = '\u066b'; // Arabic decimal separator

afterEach(() => replaceSettings({ ...DEFAULT_SETTINGS }));

describe('reading an amount', () => {
  const forms = [
    // [form, reader, input, want]
    ['stored', storedAmount, 1250, 1250],
    ['stored', storedAmount, '900', 900],
    ['stored', storedAmount, '', 0],
    ['stored', storedAmount, null, 0],
    ['stored', storedAmount, undefined, 0],
    ['stored', storedAmount, 'abc', 0],
    ['stored', storedAmount, Infinity, 0],
    ['store price', normPrice, '1,234', 1234],
    ['store price', normPrice, 900, 900],
    ['store price', normPrice, '', 0],
    ['store price', normPrice, null, 0],
    ['store price', normPrice, undefined, 0],
    ['store price', normPrice, 'abc', 0],
    ['store price', normPrice, '۱۲۳', 0],
    ['store price', normPrice, '12.5', 12.5],
    ['sheet cell', sheetNumber, '1,250,000', 1250000],
    ['sheet cell', sheetNumber, '1،250،000', 1250000],
    ['sheet cell', sheetNumber, ' 1 250 000 ', 1250000],
    ['sheet cell', sheetNumber, '12.5', 12.5],
    ['sheet cell', sheetNumber, '1.5e3', 1500],
    ['sheet cell', sheetNumber, '+7', 7],
    ['sheet cell', sheetNumber, '.5', 0.5],
    ['sheet cell', sheetNumber, '-5', 0],
    ['sheet cell', sheetNumber, '-0', 0],
    ['sheet cell', sheetNumber, 'قیمت', 0],
    ['sheet cell', sheetNumber, '۱۲۵۰۰۰۰', 1250000],
    ['sheet cell', sheetNumber, '۱٬۲۵۰٬۰۰۰', 1250000],
    ['sheet cell', sheetNumber, '۱۲٫۵', 12.5],
    ['sheet cell', sheetNumber, '١٢٥', 125],
    ['sheet cell', sheetNumber, '۱۲ تومان', 0],
    ['sheet cell', sheetNumber, '12abc', 0],
    ['sheet cell', sheetNumber, '0x10', 0],
    ['sheet cell', sheetNumber, 'Infinity', 0],
    ['sheet cell', sheetNumber, '1e999', 0],
    ['sheet cell', sheetNumber, '   ', 0],
    ['sheet cell', sheetNumber, '', 0],
    ['sheet cell', sheetNumber, undefined, 0],
  ];
  for (const [form, read, input, want] of forms) {
    it(`reads the ${form} ${JSON.stringify(input)} as ${want}`, () => assert.equal(read(input), want));
  }
});

describe('sarvelPriceRaw and sarvelPriceFormat', () => {
  const cases = [
    ['nothing', undefined, '', ''],
    ['empty text', '', '', ''],
    ['no digits', 'abc', '', ''],
    ['three digits', '123', '123', '۱۲۳'],
    ['four digits', '1234', '1234', '۱٬۲۳۴'],
    ['leading zeros, grouped like the rest', '0001234', '0001234', '۰٬۰۰۱٬۲۳۴'],
    ['letters and a comma typed between digits', '12a3,4', '1234', '۱٬۲۳۴'],
    ['Persian digits', '۱۲۳۴', '1234', '۱٬۲۳۴'],
    ['Arabic-Indic digits', '\u0661\u0662\u0663\u0664', '1234', '۱٬۲۳۴'],
    ['its own text', '۱٬۲۳۴٬۵۶۷', '1234567', '۱٬۲۳۴٬۵۶۷'],
    ['a sign and a decimal mark', '-12.50', '1250', '۱٬۲۵۰'],
    ['spaces', ' 1 000 000 ', '1000000', '۱٬۰۰۰٬۰۰۰'],
    ['a number', 98765, '98765', '۹۸٬۷۶۵'],
  ];
  for (const [name, input, raw, formatted] of cases) {
    it(`reads ${name}`, () => {
      assert.equal(sarvelPriceRaw(input), raw, `raw of ${name}`);
      assert.equal(sarvelPriceFormat(input), formatted, `format of ${name}`);
    });
  }
});

describe('the shown unit', () => {
  const cases = [
    ['rial', 12345, `۱۲${G}۳۴۵`],
    ['rial', 0, '۰'],
    ['rial', undefined, '۰'],
    ['rial', '', '۰'],
    ['rial', '2500', `۲${G}۵۰۰`],
    ['toman', 12345, `۱${G}۲۳۴${D}۵`],
    ['toman', 9000000, `۹۰۰${G}۰۰۰`],
    ['toman', 905, `۹۰${D}۵`],
    ['toman', null, '۰'],
    ['an unknown unit, counted as rials', 12345, `۱۲${G}۳۴۵`],
  ];
  for (const [currency, rials, want] of cases) {
    it(`shows ${rials} rials in ${currency} as ${want}`, () => {
      appSettings.currency = currency;
      assert.equal(displayMoney(rials), want);
      assert.equal(shownAmount(rials, currency), (Number(rials) || 0) / (currency === 'toman' ? 10 : 1));
    });
  }

  const units = [['rial', 'ریال', 1], ['toman', 'تومان', 10], ['TOMAN', 'ریال', 1], [undefined, 'ریال', 1]];
  for (const [currency, label, multiplier] of units) {
    it(`names the unit of ${currency} and its multiplier`, () => {
      appSettings.currency = currency;
      assert.deepEqual([currencyLabel(), currencyMultiplier()], [label, multiplier]);
    });
  }
});

describe('rounding between rials and whole units', () => {
  const whole = [
    ['rials stay', 12345, 1, 12345],
    ['tomans to the nearest', 12345, 10, 1235],
    ['tomans below the half', 12344, 10, 1234],
    ['a negative amount as 0', -50, 10, 0],
    ['a missing amount as 0', undefined, 10, 0],
  ];
  for (const [name, rials, multiplier, want] of whole) {
    it(`shows whole units: ${name}`, () => assert.equal(wholeShownAmount(rials, multiplier), want));
  }

  const typed = [
    ['digits in rials', '1,250', 1, 1250],
    ['digits in tomans', '۱۲۵', 10, 1250],
    ['no digits', 'abc', 10, 0],
    ['a decimal mark, dropped with the rest', '12.5', 10, 1250],
  ];
  for (const [name, text, multiplier, want] of typed) {
    it(`reads typed ${name}`, () => assert.equal(rialsFromTyped(text, multiplier), want));
  }

  const site = [[12345, 1235], [12344, 1234], [1000, 100], ['9,995', 1000], [0, 0]];
  for (const [rials, want] of site) {
    it(`sends ${rials} rials to the store as ${want} tomans, a half upwards`, () =>
      assert.equal(sarvelPriceForSite(rials), want));
  }
});
