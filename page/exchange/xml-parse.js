// The browser's XML parser as the workbook reader takes it. DOM access only when called.

/**
 * Parses XML text with the browser's DOMParser.
 * @param {string} text
 * @returns {Document|null} the document, or null when the text is not well-formed XML (the
 *   browser then gives a document holding a `parsererror` element rather than failing)
 */
export function parseXml(text) {
  const doc = new DOMParser().parseFromString(text, 'application/xml');
  return doc.getElementsByTagName('parsererror').length ? null : doc;
}
