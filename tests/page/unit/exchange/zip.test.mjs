import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import JSZip from 'jszip';
import { crc32, u16, u32, concat, zipBytes, makeZip, ZIP_MEDIA_TYPE } from '../../../../page/exchange/zip.js';

const utf8 = new TextEncoder();

// The record layouts as [field, width in bytes], in file order.
const END = [['signature', 4], ['disk', 2], ['directoryDisk', 2], ['entriesHere', 2], ['entries', 2],
  ['directorySize', 4], ['directoryOffset', 4], ['commentLength', 2]];
const SHARED = [['needed', 2], ['flags', 2], ['method', 2], ['time', 2], ['date', 2], ['crc', 4],
  ['compressed', 4], ['size', 4], ['nameLength', 2], ['extraLength', 2]];
const LOCAL = [['signature', 4], ...SHARED];
const CENTRAL = [['signature', 4], ['madeBy', 2], ...SHARED, ['commentLength', 2], ['diskStart', 2],
  ['internal', 2], ['external', 4], ['offset', 4]];

function fields(view, at, layout) {
  const out = {};
  for (const [name, width] of layout) {
    out[name] = width === 2 ? view.getUint16(at, true) : view.getUint32(at, true);
    at += width;
  }
  return out;
}

// Reads the archive by its own directory, field by field, so every test checks the bytes that
// were written rather than what a tolerant reader makes of them.
function parse(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const end = fields(view, bytes.length - 22, END);
  const entries = [];
  let at = end.directoryOffset;
  for (let i = 0; i < end.entries; i++) {
    const central = fields(view, at, CENTRAL);
    central.name = new TextDecoder().decode(bytes.subarray(at + 46, at + 46 + central.nameLength));
    const local = fields(view, central.offset, LOCAL);
    const dataAt = central.offset + 30 + local.nameLength;
    local.data = bytes.subarray(dataAt, dataAt + local.size);
    entries.push({ central, local });
    at += 46 + central.nameLength;
  }
  return { end, entries, directoryEnd: at };
}

const hex = (n) => `0x${n.toString(16).toUpperCase()}`;

describe('crc32', () => {
  const cases = [
    ['empty input', '', 0],
    ['the standard check value of "123456789"', '123456789', 0xcbf43926],
    ['one zero byte', '\0', 0xd202ef8d],
    ['"The quick brown fox jumps over the lazy dog"', 'The quick brown fox jumps over the lazy dog', 0x414fa339],
  ];
  for (const [label, input, want] of cases) {
    it(`gives ${hex(want)} for ${label}`, () => {
      assert.equal(crc32(utf8.encode(input)), want);
    });
  }
});

describe('u16 and u32', () => {
  const cases = [
    [u16, 0, [0, 0]],
    [u16, 0x1234, [0x34, 0x12]],
    [u16, 0x12345, [0x45, 0x23]],
    [u32, 0x04034b50, [0x50, 0x4b, 0x03, 0x04]],
    [u32, 0xffffffff, [0xff, 0xff, 0xff, 0xff]],
    [u32, 0x1_0000_0001, [1, 0, 0, 0]],
  ];
  for (const [fn, n, want] of cases) {
    it(`${fn.name}(${hex(n)}) writes the low bytes first`, () => {
      assert.deepEqual([...fn(n)], want);
    });
  }
});

describe('concat', () => {
  it('joins arrays in order, empty ones included, into a new array', () => {
    const a = Uint8Array.of(1, 2);
    const joined = concat([a, new Uint8Array(0), Uint8Array.of(3)]);
    assert.deepEqual([...joined], [1, 2, 3]);
    joined[0] = 9;
    assert.equal(a[0], 1);
  });
});

describe('zipBytes', () => {
  it('writes an empty mapping as the 22-byte end record alone', () => {
    const bytes = zipBytes(new Map());
    assert.deepEqual([...bytes], [0x50, 0x4b, 0x05, 0x06, ...new Array(18).fill(0)]);
  });

  it('writes every header field of a stored entry as laid out', () => {
    const { end, entries } = parse(zipBytes({ 'a.txt': 'hello' }));
    const { central, local } = entries[0];
    const { data, ...localFields } = local;
    const shared = { needed: 20, flags: 0, method: 0, time: 0, date: 0, crc: crc32(utf8.encode('hello')),
      compressed: 5, size: 5, nameLength: 5, extraLength: 0 };
    assert.deepEqual(localFields, { signature: 0x04034b50, ...shared });
    assert.deepEqual(central, { signature: 0x02014b50, madeBy: 20, ...shared, commentLength: 0, diskStart: 0,
      internal: 0, external: 0, offset: 0, name: 'a.txt' });
    assert.equal(new TextDecoder().decode(data), 'hello');
    assert.deepEqual(end, {
      signature: 0x06054b50, disk: 0, directoryDisk: 0, entriesHere: 1, entries: 1,
      directorySize: 46 + 5, directoryOffset: 30 + 5 + 5, commentLength: 0,
    });
  });

  it('gives an entry with empty content CRC 0 and both sizes 0', () => {
    const { central, local } = parse(zipBytes({ 'empty.txt': '' })).entries[0];
    assert.deepEqual([local.crc, local.compressed, local.size], [0, 0, 0]);
    assert.deepEqual([central.crc, central.compressed, central.size], [0, 0, 0]);
  });

  const nameCases = [
    ['[Content_Types].xml', 0, 19],
    ['راهنما.txt', 0x0800, 6 * 2 + 4],
    ['docs/café.txt', 0x0800, 14],
  ];
  for (const [name, flags, nameLength] of nameCases) {
    it(`marks "${name}" with flags ${hex(flags)} and a name length of ${nameLength} bytes in both headers`, () => {
      const { central, local } = parse(zipBytes({ [name]: 'x' })).entries[0];
      assert.deepEqual([local.flags, central.flags], [flags, flags]);
      assert.deepEqual([local.nameLength, central.nameLength], [nameLength, nameLength]);
      assert.equal(central.name, name);
    });
  }

  it('counts content in UTF-8 bytes', () => {
    const { local } = parse(zipBytes({ 'fa.txt': 'سلام' })).entries[0];
    assert.equal(local.size, 8);
    assert.equal(new TextDecoder().decode(local.data), 'سلام');
  });

  it('writes each text as the UTF-8 encoder does, whatever its mix of one- to four-byte characters', () => {
    const texts = ['a', 'سلام', '\u20ac\u20ac', '😀x', 'x\uD800y', '\uDC00'];
    const { entries } = parse(zipBytes(Object.fromEntries(texts.map((t, i) => [`${i}.txt`, t]))));
    assert.deepEqual(entries.map((e) => [...e.local.data]), texts.map((t) => [...new TextEncoder().encode(t)]));
    assert.deepEqual(entries.map((e) => e.local.crc), texts.map((t) => crc32(new TextEncoder().encode(t))));
  });

  it('writes a 65,536-byte entry with its full 32-bit sizes', () => {
    const { central, local } = parse(zipBytes({ 'big.txt': 'a'.repeat(65536) })).entries[0];
    assert.deepEqual([local.compressed, local.size, central.compressed, central.size], [65536, 65536, 65536, 65536]);
  });

  it('places three entries one after another, in input order, with the directory after them', () => {
    const files = new Map([['b.xml', 'two'], ['a/راهنما.txt', 'سه'], ['c', '']]);
    const bytes = zipBytes(files);
    const { end, entries, directoryEnd } = parse(bytes);
    assert.deepEqual(entries.map((e) => e.central.name), ['b.xml', 'a/راهنما.txt', 'c']);
    const recordLengths = [30 + 5 + 3, 30 + 18 + 4, 30 + 1 + 0];
    assert.deepEqual(entries.map((e) => e.central.offset), [0, recordLengths[0], recordLengths[0] + recordLengths[1]]);
    const bodyLength = recordLengths.reduce((a, b) => a + b);
    assert.equal(end.directoryOffset, bodyLength);
    assert.equal(end.directorySize, (46 + 5) + (46 + 18) + (46 + 1));
    assert.equal(directoryEnd, bytes.length - 22, 'nothing lies between the directory and the end record');
    assert.deepEqual([end.entries, end.entriesHere], [3, 3]);
  });

  it('takes a plain object in its key order', () => {
    const names = parse(zipBytes({ 'z.txt': '1', 'a.txt': '2' })).entries.map((e) => e.central.name);
    assert.deepEqual(names, ['z.txt', 'a.txt']);
  });

  it('refuses 65,536 entries rather than cutting the count to 16 bits', () => {
    const files = new Map(Array.from({ length: 65536 }, (_, i) => [`f${i}`, '']));
    assert.throws(() => zipBytes(files), RangeError);
  });
});

describe('makeZip', () => {
  const files = new Map([
    ['[Content_Types].xml', '<?xml version="1.0"?><Types/>'],
    ['راهنما.txt', 'متن راهنما با نیم‌فاصله'],
    ['xl/worksheets/sheet1.xml', '<x>'.repeat(30000)],
    ['empty', ''],
  ]);

  it('returns a Blob of the archive bytes with the workbook media type', async () => {
    const blob = makeZip(files);
    assert.equal(blob.type, ZIP_MEDIA_TYPE);
    assert.deepEqual(new Uint8Array(await blob.arrayBuffer()), zipBytes(files));
  });

  it('is read back entry for entry by JSZip', async () => {
    const zip = await JSZip.loadAsync(await makeZip(files).arrayBuffer());
    assert.deepEqual(Object.keys(zip.files), [...files.keys()]);
    for (const [name, text] of files) assert.equal(await zip.file(name).async('string'), text, name);
  });

  it('passes the integrity test of the system unzip, every entry tested', () => {
    const dir = mkdtempSync(join(tmpdir(), 'zip-test-'));
    try {
      const path = join(dir, 'a.zip');
      writeFileSync(path, zipBytes(files));
      const report = execFileSync('unzip', ['-t', path], { encoding: 'utf8' });
      assert.match(report, /No errors detected/);
      assert.equal(report.match(/testing: .* OK$/gm).length, files.size, report);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
});
