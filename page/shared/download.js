// Offers data to the user as a file download. DOM access only when called.

// Long enough for the browser to start reading the object URL after the click.
const RELEASE_AFTER_MS = 1000;

/**
 * Starts the download of blob under fileName through a temporary object URL on a clicked link;
 * the URL is released releaseAfterMs later (one second unless given).
 * @param {Blob} blob
 * @param {string} fileName
 * @param {number} [releaseAfterMs]
 */
export function offerDownload(blob, fileName, releaseAfterMs = RELEASE_AFTER_MS) {
  const url = URL.createObjectURL(blob);
  const a = document.createElement('a');
  a.href = url;
  a.download = fileName;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), releaseAfterMs);
}

/**
 * Offers text or bytes as a download of the given media type; the object URL is released two
 * seconds later. Text is written as UTF-8, without a byte order mark of its own.
 * @param {string|BufferSource|Array<string|BufferSource>} data the content, or its pieces in order
 * @param {string} fileName
 * @param {string} type the media type, such as "text/html;charset=utf-8"
 */
export function downloadBlob(data, fileName, type) {
  offerDownload(new Blob(Array.isArray(data) ? data : [data], { type }), fileName, 2000);
}
