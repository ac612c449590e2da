// A forward-only XML reader for the large parts of a workbook (the sheet, the shared strings).
// The browser's DOMParser takes a second and more to build the document of a 5,000-row sheet;
// reading the elements in one pass, without a document, takes a few hundredths of that.
// It checks what a workbook reader needs to trust the result: every element closed in order,
// well-formed tags and attributes, known entities. Document type declarations with their own
// entities are not supported (no workbook writer emits them). No DOM access.

/** Malformed XML; its message says where. */
export class XmlError extends Error {}

const ENTITIES = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };
const REFERENCE = /&(?:(#x[0-9a-fA-F]+|#[0-9]+|[A-Za-z]+);)?/g;

/** Whether the character at `i` is XML white space (false past the end). */
function isSpace(xml, i) {
  const c = xml.charCodeAt(i);
  return c === 32 || c === 10 || c === 9 || c === 13;
}

/** Raw character data with line ends made "\n" and references resolved. */
function decode(raw, at) {
  const s = raw.indexOf('\r') < 0 ? raw : raw.replace(/\r\n?/g, '\n');
  return s.indexOf('&') < 0 ? s : s.replace(REFERENCE, (ref, body) => {
    if (body === undefined) throw new XmlError(`xml: "&" that begins no reference near ${at}`);
    if (body[0] !== '#') {
      if (!(body in ENTITIES)) throw new XmlError(`xml: unknown entity &${body}; near ${at}`);
      return ENTITIES[body];
    }
    const code = body[1] === 'x' ? parseInt(body.slice(2), 16) : parseInt(body.slice(1), 10);
    if (!(code > 0 && code <= 0x10ffff)) throw new XmlError(`xml: bad character reference near ${at}`);
    return String.fromCodePoint(code);
  });
}

const localName = (qname) => qname.slice(qname.indexOf(':') + 1);

/**
 * @typedef {object} XmlHandler
 * @property {(name: string, attrs: Record<string, string>, depth: number) => void} start
 *   an element begins: its local name (prefix dropped), its attributes by qualified name with
 *   their values decoded, and its number of ancestors
 * @property {(name: string, depth: number) => void} end an element ends (also an empty one)
 * @property {(text: string) => void} text character data inside the root, entities resolved
 */

/**
 * Reads the document from start to end, calling the handler in document order.
 * @param {string} xml the document's text (a byte-order mark already removed)
 * @param {XmlHandler} handler
 * @throws {XmlError} when the text is not well-formed as far as this reader checks
 */
export function scanXml(xml, handler) {
  const open = [];
  let seenRoot = false;
  let i = 0;
  while (i < xml.length) {
    const lt = xml.indexOf('<', i);
    const end = lt < 0 ? xml.length : lt;
    if (end > i) {
      const chars = xml.slice(i, end);
      if (open.length) handler.text(decode(chars, i));
      else if (chars.trim()) throw new XmlError(`xml: text outside the root element at ${i}`);
    }
    if (lt < 0) break;
    const next = xml[lt + 1];
    if (next === '?') {
      i = after(xml, '?>', lt);
    } else if (next === '!') {
      if (xml.startsWith('<!--', lt)) {
        i = after(xml, '-->', lt);
      } else if (xml.startsWith('<![CDATA[', lt)) {
        if (!open.length) throw new XmlError(`xml: CDATA outside the root element at ${lt}`);
        i = after(xml, ']]>', lt);
        handler.text(xml.slice(lt + 9, i - 3));
      } else if (xml.startsWith('<!DOCTYPE', lt) && !seenRoot) {
        const gt = xml.indexOf('>', lt);
        if (gt < 0 || xml.slice(lt, gt).includes('[')) throw new XmlError(`xml: unsupported document type at ${lt}`);
        i = gt + 1;
      } else {
        throw new XmlError(`xml: bad markup at ${lt}`);
      }
    } else if (next === '/') {
      const gt = xml.indexOf('>', lt);
      if (gt < 0) throw new XmlError(`xml: unterminated end tag at ${lt}`);
      const name = xml.slice(lt + 2, gt).trimEnd();
      if (open.pop() !== name) throw new XmlError(`xml: end tag </${name}> does not match at ${lt}`);
      handler.end(localName(name), open.length);
      i = gt + 1;
    } else {
      if (!open.length && seenRoot) throw new XmlError(`xml: a second root element at ${lt}`);
      i = startTag(xml, lt, open, handler);
      seenRoot = true;
    }
  }
  if (open.length) throw new XmlError(`xml: <${open.at(-1)}> is not closed`);
  if (!seenRoot) throw new XmlError('xml: no root element');
}

/** The index just past the next `marker` after `from`. */
function after(xml, marker, from) {
  const at = xml.indexOf(marker, from + 2);
  if (at < 0) throw new XmlError(`xml: unterminated markup at ${from}`);
  return at + marker.length;
}

/** Reads the start tag at `lt`, reports it, and returns the index after it. */
function startTag(xml, lt, open, handler) {
  let j = lt + 1;
  while (j < xml.length && !isSpace(xml, j) && xml[j] !== '>' && xml[j] !== '/') j++;
  const name = xml.slice(lt + 1, j);
  if (!name) throw new XmlError(`xml: a tag without a name at ${lt}`);
  const attrs = {};
  for (;;) {
    while (isSpace(xml, j)) j++;
    const c = xml[j];
    if (c === '>' || (c === '/' && xml[j + 1] === '>')) {
      const depth = open.length;
      handler.start(localName(name), attrs, depth);
      if (c === '>') {
        open.push(name);
        return j + 1;
      }
      handler.end(localName(name), depth);
      return j + 2;
    }
    const eq = xml.indexOf('=', j);
    const attr = eq < 0 ? '' : xml.slice(j, eq).trimEnd();
    if (!attr || /[\s<>"'/]/.test(attr)) throw new XmlError(`xml: bad attribute in <${name}> at ${j}`);
    let q = eq + 1;
    while (isSpace(xml, q)) q++;
    const quote = xml[q];
    const close = quote === '"' || quote === "'" ? xml.indexOf(quote, q + 1) : -1;
    if (close < 0) throw new XmlError(`xml: unquoted or unterminated value of ${attr} at ${q}`);
    const raw = xml.slice(q + 1, close);
    if (raw.includes('<')) throw new XmlError(`xml: "<" in the value of ${attr} at ${q}`);
    // Line ends and tabs in a value read as spaces; character references keep theirs.
    attrs[attr] = decode(raw.replace(/\r\n?|[\t\n]/g, ' '), q);
    j = close + 1;
  }
}
