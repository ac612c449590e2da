// Offers a Blob to the user as a file download. DOM access only when called.

// Long enough for the browser to start reading the object URL after the click.
const RELEASE_AFTER_MS = 1000;

/**
 * Starts the download of blob under fileName through a temporary object URL on a clicked link;
 * the URL is released one second later.
 * @param {Blob} blob
 * @param {string} fileName
 */
export function offerDownload(blob, fileName) {
  const url = URL.createObjectURL(blob);
  const a = document.createElement('a');
  a.href = url;
  a.download = fileName;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), RELEASE_AFTER_MS);
}
