// Which picture of the store a product brings to the list, and the pictures as the server hands
// them over. No DOM access.

/** The most addresses one request to the server's picture route may ask for. */
export const PICTURES_ASKED = 12;

/** A store picture's address, trimmed; '' when it has none. */
const srcOf = (image) => (typeof image?.src === 'string' ? image.src.trim() : '');

/** A store product's first picture's address; '' when it has none. */
const firstOf = (product) => srcOf(Array.isArray(product?.images) ? product.images[0] : undefined);

/**
 * The address of the picture a site item brings: a variation its own, else its product's first;
 * a product its first.
 * @param {{kind?: string, parent_id?: unknown, image?: unknown, images?: unknown}} item
 * @param {Map<number, object>} parents the store's products by id (see storeParents)
 * @returns {string} '' when there is none
 */
export function pictureAddress(item, parents) {
  if (item.kind !== 'variation') return firstOf(item);
  return srcOf(item.image) || firstOf(parents.get(Number(item.parent_id)));
}

/**
 * The pictures to ask the server for, each address once (the sizes of one shirt often share
 * their product's picture), and for each item the place of its own among them.
 * @param {object[]} items site items
 * @param {Map<number, object>} parents
 * @returns {{addresses: string[], of: number[]}} of: -1 for an item without a picture
 */
export function pictureRequests(items, parents) {
  const addresses = [];
  const places = new Map();
  const of = items.map((item) => {
    const address = pictureAddress(item, parents);
    if (!address) return -1;
    if (!places.has(address)) {
      places.set(address, addresses.length);
      addresses.push(address);
    }
    return places.get(address);
  });
  return { addresses, of };
}

/**
 * The name a picture keeps in the list: its file's name in the address, as the editor keeps a
 * chosen file's name.
 * @param {string} address
 * @returns {string}
 */
export function pictureName(address) {
  const file = address.replace(/[?#].*$/, '').split('/').pop() ?? '';
  try {
    return decodeURIComponent(file);
  } catch {
    return file;
  }
}

/**
 * A picture as the server hands it over ({type, data} in base64) made a file again, for the
 * shrinking the editor does to a chosen file.
 * @param {{type: string, data: string}} picture
 * @returns {Blob}
 */
export function pictureFile(picture) {
  const text = atob(picture.data);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i += 1) bytes[i] = text.charCodeAt(i);
  return new Blob([bytes], { type: picture.type });
}

/**
 * `list` cut into runs of `size`, in order.
 * @template T
 * @param {T[]} list
 * @param {number} size
 * @returns {T[][]}
 */
export function inRuns(list, size) {
  const runs = [];
  for (let i = 0; i < list.length; i += size) runs.push(list.slice(i, i + size));
  return runs;
}
