// Bringing the store's pictures of the products being added: the server fetches them from the
// store a run at a time (the page cannot read another site), and each is shrunk as the editor
// shrinks a chosen picture. The next run is on its way while one is being shrunk.
import { messageOf } from '../shared/errors.js';
import { compressImage } from '../shared/picture.js';
import { wooPost } from './api.js';
import { StoppedByUser, followed, withOp } from './progress.js';
import { PICTURES_ASKED, inRuns, pictureFile, pictureName, pictureRequests } from './store-pictures.js';

/** What a stop says: the products wait for their pictures, so none was added. */
const STOPPED = 'گرفتن عکس‌ها به درخواست شما متوقف شد و چیزی به فهرست افزوده نشد.';

/**
 * One run's pictures as the server gives them; a run that failed whole gives each of its
 * pictures the failure, so that the products are added without them.
 * @param {string[]} addresses
 * @param {string} id the operation's id
 * @returns {Promise<Array<{type?: string, data?: string, error?: string}>>}
 */
async function fetchRun(addresses, id) {
  try {
    const reply = await wooPost(withOp('/woo/pictures', id), { addresses });
    if (Array.isArray(reply?.pictures) && reply.pictures.length === addresses.length) return reply.pictures;
    throw new Error('پاسخ نامعتبر از برنامه برای عکس‌ها');
  } catch (error) {
    return addresses.map(() => ({ error: messageOf(error) }));
  }
}

/** A fetched picture shrunk to the list's data URL; null when it failed or would not decode. */
async function shrunk(picture) {
  if (typeof picture?.data !== 'string' || typeof picture.type !== 'string') return null;
  try {
    return await compressImage(pictureFile(picture));
  } catch {
    return null;
  }
}

/**
 * The first picture of each site item, from the store through the server, shrunk, with the
 * progress box counting them and its stop button stopping the rest.
 * @param {object[]} items the site items being added
 * @param {Map<number, object>} parents the store's products by id (see storeParents)
 * @returns {Promise<Array<{imageName: string, imageData: string}|null|undefined>>} for each item
 *   its picture, null when the store has one that could not be brought, undefined when it has none
 * @throws {StoppedByUser} when the user stopped it
 */
export function storePictures(items, parents) {
  const { addresses, of } = pictureRequests(items, parents);
  const runs = inRuns(addresses, PICTURES_ASKED);
  return followed(async (id, watch) => {
    const total = { pictures: 0, pictures_total: addresses.length };
    watch.show(total);
    const data = [];
    let next = runs.length > 0 ? fetchRun(runs[0], id) : null;
    for (let r = 0; r < runs.length; r += 1) {
      const got = await next;
      if (watch.stopAsked()) throw new StoppedByUser(STOPPED);
      next = r + 1 < runs.length ? fetchRun(runs[r + 1], id) : null;
      for (const picture of got) {
        data.push(await shrunk(picture));
        total.pictures += 1;
        watch.show(total);
      }
    }
    return of.map((place) => (place < 0 ? undefined
      : data[place] === null ? null : { imageName: pictureName(addresses[place]), imageData: data[place] }));
  }, { polled: false });
}
