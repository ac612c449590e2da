// The generated table against utf8proc itself, character by character: the
// Windows build has no utf8proc and relies on the table alone.
#include "unicode.h"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <string>

namespace {

// utf8proc_encode_char returns the number of bytes written, 1 to 4, which sets the string's
// length.
std::string utf8(char32_t c) {
  utf8proc_uint8_t buffer[4];
  auto n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), buffer);
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
}

// Covers the space, line and paragraph separator categories, for example U+00A0, which is Zs.
bool separator(utf8proc_int32_t c) {
  auto category = utf8proc_category(c);
  return category == UTF8PROC_CATEGORY_ZS || category == UTF8PROC_CATEGORY_ZL || category == UTF8PROC_CATEGORY_ZP;
}

// Covers every scalar value. lower must match utf8proc_tolower. trim must strip c from either side
// of "a" exactly when c is a tab through carriage return, U+0085 or a separator. For example, the
// two bytes of U+00A0 are trimmed, leaving size 1.
TEST(unicode, lowers_and_trims_every_character_as_utf8proc_does) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;  // surrogates have no UTF-8 form
    const std::string s = utf8(c);
    ASSERT_EQ(unicode::lower(s), utf8(static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c)))))
        << "U+" << std::hex << static_cast<unsigned>(c);
    const bool space = (c >= 0x09 && c <= 0x0D) || c == 0x85 || separator(static_cast<utf8proc_int32_t>(c));
    ASSERT_EQ(unicode::trim("a" + s).size(), space ? 1u : 1 + s.size()) << "U+" << std::hex << static_cast<unsigned>(c);
    ASSERT_EQ(unicode::trim(s + "a").size(), space ? 1u : 1 + s.size()) << "U+" << std::hex << static_cast<unsigned>(c);
  }
}

// Every sequence of one to three bytes, and four-byte ones over every second
// byte with telling third and fourth bytes, decoded as utf8proc decodes them.
TEST(unicode, decodes_exactly_what_utf8proc_accepts) {
  // utf8proc_iterate returns a negative length for invalid input, which maps to 0 here, so decode
  // must also return 0 for those bytes. Returning false stops the whole scan at the first mismatch
  // instead of piling up failures.
  auto same = [](const std::string& s) {
    char32_t c = 0;
    size_t n = unicode::decode(s, 0, c);
    utf8proc_int32_t want = -1;
    auto length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data()),
                                   static_cast<utf8proc_ssize_t>(s.size()), &want);
    size_t expected = length > 0 ? static_cast<size_t>(length) : 0;
    if (n != expected || (n > 0 && c != static_cast<char32_t>(want))) {
      std::string hex;
      for (unsigned char b : s) hex += " " + std::to_string(b);
      ADD_FAILURE() << "bytes" << hex << ": got length " << n << ", utf8proc " << expected;
      return false;
    }
    return true;
  };
  // All 256 one-byte, 65,536 two-byte and about 16.7 million three-byte sequences are tried.
  // Four-byte sequences are sampled only behind lead bytes of 0xF0 and above.
  for (unsigned a = 0; a < 256; ++a) {
    if (!same(std::string(1, static_cast<char>(a)))) return;
    for (unsigned b = 0; b < 256; ++b) {
      if (!same({static_cast<char>(a), static_cast<char>(b)})) return;
      for (unsigned c = 0; c < 256; ++c)
        if (!same({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)})) return;
      if (a < 0xF0) continue;
      // The sampled bytes sit at the edges of the continuation range 0x80–0xBF and just outside
      // it.
      for (unsigned c : {0x00u, 0x7Fu, 0x80u, 0x9Fu, 0xA0u, 0xBFu, 0xC0u, 0xFFu})
        for (unsigned d : {0x00u, 0x7Fu, 0x80u, 0xBFu, 0xC0u, 0xFFu})
          if (!same({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d)})) return;
    }
  }
}

}  // namespace

// Digits are grouped in threes from the right, and a negative number keeps a leading ASCII minus,
// as in -4200.
TEST(unicode, writes_counts_in_persian_digits_with_persian_separators) {
  const std::pair<long long, const char*> cases[] = {
      {0, "۰"}, {5, "۵"}, {999, "۹۹۹"}, {1000, "۱٬۰۰۰"}, {12345, "۱۲٬۳۴۵"}, {50000, "۵۰٬۰۰۰"},
      {1234567, "۱٬۲۳۴٬۵۶۷"}, {-4200, "-۴٬۲۰۰"},
  };
  for (auto [n, want] : cases) EXPECT_EQ(unicode::persianNumber(n), want) << n;
}
