// A ZIP writer for small sets of named texts: every entry stored uncompressed, no timestamps,
// no extra fields, no ZIP64. It serves the workbook export and the source bundle, so the page
// needs no library to write an archive. No DOM access.

/** The media type of every archive this writer makes, workbooks and bundles alike. */
export const ZIP_MEDIA_TYPE = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet';

const LOCAL_SIGNATURE = 0x04034b50;
const CENTRAL_SIGNATURE = 0x02014b50;
const END_SIGNATURE = 0x06054b50;
const VERSION = 20;
const UTF8_NAME_FLAG = 0x0800;
const MAX_ENTRIES = 0xffff;
const MAX_32 = 0xffffffff;

const utf8 = new TextEncoder();

// One step of the bitwise CRC for every byte value, so the sum takes one look-up per byte
// instead of eight shifts: a workbook of thousands of products is megabytes of text. Signed
// entries keep the loop in small integers, which the JavaScript engine runs several times faster.
const CRC_TABLE = Int32Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? (c >>> 1) ^ 0xedb88320 : c >>> 1;
  return c;
});

/**
 * The CRC-32 of the ZIP format (ISO 3309 / IEEE 802.3, reflected polynomial 0xEDB88320).
 * @param {Uint8Array} bytes
 * @returns {number} unsigned 32-bit value
 */
export function crc32(bytes) {
  let c = 0xffffffff;
  for (let i = 0; i < bytes.length; i++) c = CRC_TABLE[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

/** The low 16 bits of n as 2 bytes, least significant first. */
export function u16(n) {
  return new Uint8Array([n & 0xff, (n >>> 8) & 0xff]);
}

/** The low 32 bits of n as 4 bytes, least significant first. */
export function u32(n) {
  return new Uint8Array([n & 0xff, (n >>> 8) & 0xff, (n >>> 16) & 0xff, (n >>> 24) & 0xff]);
}

/**
 * One new array holding the given arrays one after another.
 * @param {Uint8Array[]} arrays
 * @returns {Uint8Array}
 */
export function concat(arrays) {
  let total = 0;
  for (const a of arrays) total += a.length;
  const out = new Uint8Array(total);
  let at = 0;
  for (const a of arrays) {
    out.set(a, at);
    at += a.length;
  }
  return out;
}

const LOCAL_HEADER = 30;
const CENTRAL_HEADER = 46;
const END_RECORD = 22;

/**
 * The archive's bytes: local records in input order, then the central directory, then the end record.
 * Each text is encoded straight into its place in one buffer, sized for the worst case of three
 * bytes per UTF-16 unit: a workbook's sheet is megabytes, and encoding it apart and then copying
 * it into the record, the body and the archive cost more than building it.
 * @param {Map<string,string>|Record<string,string>} files entry name (forward slashes, no leading
 *   slash) to text content, in the order the entries are to be written; both are written as UTF-8
 * @returns {Uint8Array}
 * @throws {RangeError} when the archive would need ZIP64 (65,536 entries or more, or a size or
 *   offset of 4 GiB or more): written anyway, its counts and offsets would be cut and the archive
 *   would be unreadable
 */
export function zipBytes(files) {
  const entries = files instanceof Map ? [...files] : Object.entries(files);
  if (entries.length > MAX_ENTRIES) throw new RangeError(`zip: ${entries.length} entries is more than ${MAX_ENTRIES}`);
  const names = entries.map(([name]) => utf8.encode(name));
  let room = END_RECORD;
  entries.forEach(([, text], k) => { room += LOCAL_HEADER + CENTRAL_HEADER + 2 * names[k].length + 3 * text.length; });
  const out = new Uint8Array(room);
  const centrals = [];
  let offset = 0;
  entries.forEach(([, text], k) => {
    const nameBytes = names[k];
    const dataAt = offset + LOCAL_HEADER + nameBytes.length;
    const size = utf8.encodeInto(text, out.subarray(dataAt)).written;
    const flags = nameBytes.some((b) => b > 0x7f) ? UTF8_NAME_FLAG : 0;
    const crc = crc32(out.subarray(dataAt, dataAt + size));
    // Fields from "version needed" to "extra field length" are shared by both headers.
    const common = concat([
      u16(VERSION), u16(flags), u16(0), u16(0), u16(0),
      u32(crc), u32(size), u32(size), u16(nameBytes.length), u16(0),
    ]);
    out.set(concat([u32(LOCAL_SIGNATURE), common, nameBytes]), offset);
    centrals.push(concat([
      u32(CENTRAL_SIGNATURE), u16(VERSION), common,
      u16(0), u16(0), u16(0), u32(0), u32(offset), nameBytes,
    ]));
    offset = dataAt + size;
    if (offset > MAX_32) throw new RangeError('zip: the archive would pass 4 GiB');
  });
  const directory = concat(centrals);
  const end = concat([
    u32(END_SIGNATURE), u16(0), u16(0), u16(entries.length), u16(entries.length),
    u32(directory.length), u32(offset), u16(0),
  ]);
  out.set(directory, offset);
  out.set(end, offset + directory.length);
  return out.slice(0, offset + directory.length + end.length);
}

/**
 * The archive of {@link zipBytes} as a Blob of type {@link ZIP_MEDIA_TYPE}, held in memory.
 * @param {Map<string,string>|Record<string,string>} files
 * @returns {Blob}
 */
export function makeZip(files) {
  return new Blob([zipBytes(files)], { type: ZIP_MEDIA_TYPE });
}
