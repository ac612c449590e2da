import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import JSZip from 'jszip';
import { entryText } from '../../../../page/exchange/zip-inflate.js';

// Long enough to come out of the inflater in several pieces, with characters of two and three
// bytes falling across their edges, behind a byte-order mark.
const TEXT = `<?xml version="1.0"?><a>${Array.from({ length: 20000 }, (_, i) => `کالای ${i} — “x”`).join('|')}</a>`;

/** The entry "part.xml" holding `bytes`, as JSZip opens it from an archive written with `compression`. */
async function openedEntry(bytes, compression) {
  const zip = new JSZip();
  zip.file('part.xml', bytes);
  return (await JSZip.loadAsync(await zip.generateAsync({ type: 'uint8array', compression }))).file('part.xml');
}

const withMark = () => new Uint8Array([0xef, 0xbb, 0xbf, ...new TextEncoder().encode(TEXT)]);

describe('entryText', () => {
  const cases = [
    ['inflates a deflated entry itself, without the zip library', 'DEFLATE', () => { throw new Error('read through JSZip'); }],
    ['reads a stored entry through the zip library', 'STORE', undefined],
  ];
  for (const [name, compression, jszipRead] of cases) {
    it(`${name}, a byte-order mark dropped`, async () => {
      const entry = await openedEntry(withMark(), compression);
      if (jszipRead) entry.async = jszipRead;
      assert.equal(await entryText(entry), TEXT);
    });
  }

  it('rejects a deflated entry whose data is damaged', async () => {
    const entry = await openedEntry(withMark(), 'DEFLATE');
    // A first block of the reserved type: no inflater reads past it.
    entry._data.compressedContent[0] = 0xff;
    await assert.rejects(entryText(entry));
  });
});
