import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { parseCsv, readCsv, isCsvName, NOT_UTF8, CSV_NO_DATA } from '../../../../page/exchange/csv-read.js';
import { TEMPLATE_CSV } from '../../../../page/exchange/bundle-texts.js';

const utf8 = (text) => new TextEncoder().encode(text);

describe('parseCsv', () => {
  const cases = [
    ['plain fields, LF', 'a,b\nc,d\n', [['a', 'b'], ['c', 'd']]],
    ['CRLF', 'a,b\r\nc,d\r\n', [['a', 'b'], ['c', 'd']]],
    ['no line break at the end', 'a,b\nc,d', [['a', 'b'], ['c', 'd']]],
    ['empty fields stay, spaces are kept', ',x, \n', [['', 'x', ' ']]],
    ['a quoted comma', '"1,200,000",b\n', [['1,200,000', 'b']]],
    ['a doubled quote', '"یک ""دو"" سه",x\n', [['یک "دو" سه', 'x']]],
    ['a line break inside quotes, LF and CRLF', '"سطر ۱\nسطر ۲","a\r\nb"\r\nc\n', [['سطر ۱\nسطر ۲', 'a\r\nb'], ['c']]],
    ['a quoted empty field', '"",x\n', [['', 'x']]],
    ['an empty line is an empty row', 'a\n\nb\n', [['a'], [''], ['b']]],
    ['half-spaces and Persian digits as written', 'قیمت مصرف\u200Cکننده,۱۲۰\n', [['قیمت مصرف\u200Cکننده', '۱۲۰']]],
  ];
  for (const [name, text, want] of cases) {
    it(name, () => assert.deepEqual(parseCsv(text), want));
  }

  const bad = [
    ['a quote left open', 'a,b\n"c,d\ne\n', /سطر ۲ باز شده بسته نشده/],
    ['text after a closing quote', 'a\n"b"c,d\n', /سطر ۲ نقل‌قولی نابه‌جا/],
    ['a quote inside an unquoted field', 'a\nb,c"d\n', /سطر ۲ نقل‌قولی نابه‌جا/],
    ['a stray quote counted after a quoted line break', '"a\nb",c\nd"\n', /سطر ۳ نقل‌قولی نابه‌جا/],
  ];
  for (const [name, text, message] of bad) {
    it(`refuses ${name}`, () => assert.throws(() => parseCsv(text), { message }));
  }
});

describe('readCsv', () => {
  it('drops the byte order mark and reads the template as it downloads, with rows added', () => {
    const { rows, links } = readCsv(utf8(`${TEMPLATE_CSV}ماوس,M1\n`));
    assert.equal(rows[0][0], 'نام کالا');
    assert.deepEqual(rows[1], ['ماوس', 'M1']);
    assert.deepEqual(links, []);
  });

  const bad = [
    ['the template without rows', utf8(TEMPLATE_CSV), CSV_NO_DATA],
    ['text in another encoding', Uint8Array.from([0xe3, 0xc7, 0x2c, 0x31, 0x0a, 0xe3, 0x0a]), NOT_UTF8],
  ];
  for (const [name, bytes, message] of bad) {
    it(`refuses ${name}`, () => assert.throws(() => readCsv(bytes), { message }));
  }
});

describe('isCsvName', () => {
  const cases = [['قالب-ورود-کالا.csv', true], ['LIST.CSV', true], ['list.xlsx', false], ['csv.xlsx', false]];
  for (const [name, want] of cases) it(`${name} → ${want}`, () => assert.equal(isCsvName(name), want));
});
