/*
 * Builds a SKU's comparison key in one pass over its UTF-8 bytes: two-byte Persian and
 * Arabic-Indic digits become ASCII digits, zero-width non-joiners vanish, and ASCII letters are
 * lowercased.
 */
#include "collation.h"

namespace wcstand {

std::string collationKey(std::string_view sku) {
  std::string out;
  for (size_t i = 0; i < sku.size(); ++i) {
    const unsigned char c = sku[i];
    const unsigned char next = i + 1 < sku.size() ? sku[i + 1] : 0;
    if (c == 0xDB && next >= 0xB0 && next <= 0xB9) {  // U+06F0-U+06F9
      out += char('0' + (next - 0xB0));
      ++i;
    } else if (c == 0xD9 && next >= 0xA0 && next <= 0xA9) {  // U+0660-U+0669
      out += char('0' + (next - 0xA0));
      ++i;
    } else if (sku.substr(i, 3) == "\u200C") {
      // The non-joiner is three bytes; this and the loop's own increment skip all of them.
      i += 2;
    } else {
      out += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c);
    }
  }
  return out;
}

}  // namespace wcstand
