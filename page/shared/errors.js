// The text of whatever a failed action threw, for the alert or status line that reports it.

/**
 * @param {unknown} error an Error, a DOMException, or any thrown value
 * @returns {string} its message, or the value as text when it has none
 */
export function messageOf(error) {
  return error?.message || String(error);
}
