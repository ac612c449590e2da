#include "unicode.h"

#include <utf8proc.h>

namespace unicode {
namespace {

bool space(utf8proc_int32_t c) {
  if ((c >= 0x09 && c <= 0x0D) || c == 0x85) return true;
  auto category = utf8proc_category(c);
  return category == UTF8PROC_CATEGORY_ZS || category == UTF8PROC_CATEGORY_ZL || category == UTF8PROC_CATEGORY_ZP;
}

// Decodes the character at s[i] into `c` (-1 for a stray byte) and returns its
// length in bytes, at least 1.
size_t at(std::string_view s, size_t i, utf8proc_int32_t& c) {
  auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i),
                            static_cast<utf8proc_ssize_t>(s.size() - i), &c);
  if (n > 0) return static_cast<size_t>(n);
  c = -1;
  return 1;
}

}  // namespace

std::string_view trim(std::string_view s) {
  size_t begin = 0, end = s.size();
  utf8proc_int32_t c = 0;
  while (begin < end) {
    size_t n = at(s, begin, c);
    if (c < 0 || !space(c)) break;
    begin += n;
  }
  // From the end backwards, so that a long text is not decoded whole.
  while (end > begin) {
    size_t start = end - 1;
    while (start > begin && end - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    size_t n = at(s, start, c);
    if (c < 0 || start + n != end || !space(c)) break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

std::string lower(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    utf8proc_int32_t c = 0;
    size_t n = at(s, i, c);
    if (c < 0) {
      out += s[i];
    } else {
      utf8proc_uint8_t buffer[4];
      auto written = utf8proc_encode_char(utf8proc_tolower(c), buffer);
      out.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(written));
    }
    i += n;
  }
  return out;
}

}  // namespace unicode
