// The Unicode rules of unicode.h over the generated table (unicode_table.h), so that no
// build links a Unicode library.
#include "unicode.h"

#include <algorithm>

#include "unicode_table.h"

namespace unicode {
namespace {

bool space(char32_t c) {
  if ((c >= 0x09 && c <= 0x0D) || c == 0x85) return true;
  return std::ranges::binary_search(table::separators, c);
}

char32_t lowered(char32_t c) {
  auto found = std::ranges::lower_bound(table::lowers, c, {}, &std::pair<char32_t, char32_t>::first);
  return found != table::lowers.end() && found->first == c ? found->second : c;
}

void encode(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

size_t decode(std::string_view s, size_t i, char32_t& c) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    c = lead;
    return 1;
  }
  size_t length = 0;
  // The range the second byte must fall in, narrower than 80..BF after the
  // leads that would otherwise allow overlong forms, surrogates or values past U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (s.size() - i < length || byte(1) < low || byte(1) > high) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(k) & 0x3F);
  }
  return length;
}

std::string_view trim(std::string_view s) {
  size_t begin = 0, end = s.size();
  char32_t c = 0;
  while (begin < end) {
    size_t n = decode(s, begin, c);
    if (n == 0 || !space(c)) break;
    begin += n;
  }
  // From the end backwards, so that a long text is not decoded whole.
  while (end > begin) {
    size_t start = end - 1;
    while (start > begin && end - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    size_t n = decode(s.substr(0, end), start, c);
    if (n == 0 || start + n != end || !space(c)) break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

std::string lower(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t c = 0;
    size_t n = decode(s, i, c);
    if (n == 0) {
      out += s[i];
      n = 1;
    } else {
      encode(lowered(c), out);
    }
    i += n;
  }
  return out;
}

std::string persianNumber(long long n) {
  const std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (digits[i] == '-') {
      out += '-';
      continue;
    }
    const size_t left = digits.size() - i;  // digits from here to the end
    if (i > 0 && digits[i - 1] != '-' && left % 3 == 0) encode(0x066C, out);
    encode(0x06F0 + (digits[i] - '0'), out);
  }
  return out;
}

}  // namespace unicode
