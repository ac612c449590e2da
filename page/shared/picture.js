// Picture compression: every stored picture is a JPEG scaled so that its longer side is at most
// a given size, because pictures live inside the records as data URLs. The document is touched
// only when a picture is compressed.

/** What the user is told when a chosen file is no picture; the picture shown before stays. */
export const PICTURE_REFUSED = 'این فایل به‌عنوان عکس خوانده نشد و عکس قبلی تغییری نکرد. لطفاً یک فایل عکس انتخاب کنید.';

/**
 * The size a picture is drawn at: scaled down so that its longer side is `maxSide`, each side
 * rounded (never below one pixel); a picture that fits keeps its size.
 * @param {number} width
 * @param {number} height
 * @param {number} maxSide
 * @returns {{width: number, height: number}}
 */
export function fittedSize(width, height, maxSide) {
  const longer = Math.max(width, height);
  if (longer <= maxSide) return { width, height };
  const scale = maxSide / longer;
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
}

/** @param {Blob} file @returns {Promise<string>} the file as a data URL */
function readAsDataUrl(file) {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result);
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(file);
  });
}

/** @param {string} src @returns {Promise<HTMLImageElement>} the decoded picture */
function loadImage(src) {
  return new Promise((resolve, reject) => {
    const img = new Image();
    img.onload = () => resolve(img);
    img.onerror = () => reject(new Error('not a picture'));
    img.src = src;
  });
}

/**
 * The picture as a JPEG data URL, its longer side brought down to `maxSide` when it exceeds it.
 * Nothing is painted under the picture, so transparent parts come out black.
 * @param {Blob} file
 * @param {number} [maxSide]
 * @param {number} [quality] JPEG quality, 0 to 1
 * @returns {Promise<string>} rejects when the file cannot be read or decoded as a picture
 */
export async function compressImage(file, maxSide = 900, quality = 0.82) {
  const img = await loadImage(await readAsDataUrl(file));
  if (!img.naturalWidth || !img.naturalHeight) throw new Error('a picture without size');
  const { width, height } = fittedSize(img.naturalWidth, img.naturalHeight, maxSide);
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  canvas.getContext('2d').drawImage(img, 0, 0, width, height);
  return canvas.toDataURL('image/jpeg', quality);
}
