import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  inRuns, pictureAddress, pictureFile, pictureName, pictureRequests,
} from '../../../../page/sync/store-pictures.js';
import { storeParents } from '../../../../page/sync/store-text.js';

const STORE = 'https://shop.example/wp-content/uploads/2024/03/';
const image = (file) => ({ id: 9, src: STORE + file, name: file.replace(/\..*$/, ''), alt: '' });
const shirt = { id: 1, kind: 'product', type: 'variable', images: [image('shirt.jpg'), image('back.jpg')] };
const bare = { id: 2, kind: 'product', type: 'variable', images: [] };
const all = [
  shirt,
  { id: 11, kind: 'variation', parent_id: 1, image: image('red.jpg') },
  { id: 12, kind: 'variation', parent_id: 1, image: null },
  bare,
  { id: 21, kind: 'variation', parent_id: 2, image: null },
  { id: 3, kind: 'product', type: 'simple', images: [image('tea.png')] },
  { id: 4, kind: 'product', type: 'simple', images: [] },
  { id: 5, kind: 'product', type: 'simple' },
  { id: 6, kind: 'product', type: 'simple', images: [{ src: '  ' }, image('late.png')] },
  { id: 13, kind: 'variation', parent_id: 1 },
];
const parents = storeParents(all);
const byId = (id) => all.find((s) => s.id === id);

describe('the picture a store product brings', () => {
  const cases = [
    ['a variation its own', 11, STORE + 'red.jpg'],
    ['a variation without one its product\'s first', 12, STORE + 'shirt.jpg'],
    ['a variation lacking the key its product\'s first', 13, STORE + 'shirt.jpg'],
    ['a variation of a product without pictures none', 21, ''],
    ['a product its first', 3, STORE + 'tea.png'],
    ['a product without pictures none', 4, ''],
    ['a product lacking the key none', 5, ''],
    ['a product whose first has no address none, not its second', 6, ''],
  ];
  for (const [name, id, address] of cases) {
    it(name, () => assert.equal(pictureAddress(byId(id), parents), address));
  }

  it('is asked for once however many products share it', () => {
    assert.deepEqual(pictureRequests([11, 12, 4, 13, 3, 12].map(byId), parents), {
      addresses: [STORE + 'red.jpg', STORE + 'shirt.jpg', STORE + 'tea.png'],
      of: [0, 1, -1, 1, 2, 1],
    });
  });
});

describe('a store picture in the list', () => {
  const names = [
    [STORE + 'tea.png', 'tea.png'],
    [STORE + '%DA%86%D8%A7%DB%8C.jpg?ver=2#top', 'چای.jpg'],
    [STORE + 'bad%E0.jpg', 'bad%E0.jpg'],
  ];
  for (const [address, name] of names) {
    it(`keeps the file's name of ${address}`, () => assert.equal(pictureName(address), name));
  }

  it('is made a file again from the server\'s base64, byte for byte', async () => {
    const file = pictureFile({ type: 'image/png', data: 'iVBORw0KGgr/AA==' });
    assert.equal(file.type, 'image/png');
    assert.deepEqual([...new Uint8Array(await file.arrayBuffer())], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0xff, 0x00]);
  });

  it('is asked for in runs of the server\'s limit, in order', () => {
    assert.deepEqual(inRuns([1, 2, 3, 4, 5], 2), [[1, 2], [3, 4], [5]]);
    assert.deepEqual(inRuns([], 12), []);
  });
});
