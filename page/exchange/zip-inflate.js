// Reads an entry of an archive that JSZip opened. JSZip inflates in JavaScript, a chunk at a turn
// of the event loop, which made inflating a sheet of thousands of rows a large part of an import;
// the browser's own DecompressionStream does it in a fraction of that time. JSZip 3.10 keeps a
// loaded entry's compressed bytes and method on the entry (`_data`, its CompressedObject); an entry
// of any other shape or method is read through JSZip itself, so a change there costs speed, never
// content. No DOM access.

const DEFLATE = '\x08\x00';

// Decoding ourselves drops a leading byte-order mark, which XML parsers refuse before the
// declaration, and is much faster than the zip library's own text decoding.
const utf8 = new TextDecoder('utf-8');

/**
 * The entry's content decoded as UTF-8 text, a leading byte-order mark dropped.
 * @param {import('jszip').JSZipObject} entry
 * @returns {Promise<string>} rejects when the compressed data is damaged
 */
export async function entryText(entry) {
  const data = entry._data;
  if (typeof DecompressionStream === 'function' && data?.compression?.magic === DEFLATE
    && data.compressedContent instanceof Uint8Array) {
    // Fed from the bytes as they are: a Blob of them costs a copy.
    const compressed = new ReadableStream({
      start(controller) {
        controller.enqueue(data.compressedContent);
        controller.close();
      },
    });
    const inflated = compressed.pipeThrough(new DecompressionStream('deflate-raw'));
    return utf8.decode(await new Response(inflated).arrayBuffer());
  }
  return utf8.decode(await entry.async('uint8array'));
}
