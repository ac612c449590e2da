// Writes, as C++ source, the Unicode facts the server needs, taken from
// utf8proc: every character with a simple lower-case mapping of its own, and
// every space, line and paragraph separator. Both builds compile the same
// generated file, so texts are trimmed and lowered alike on every system.
#include <cstdio>

#include <utf8proc.h>

int main() {
  std::printf("// Generated from utf8proc %s by tools/unicode_table.cpp; do not edit.\n", utf8proc_version());
  std::printf("#include \"unicode_table.h\"\n\nnamespace unicode::table {\n\n");
  std::printf("const std::pair<char32_t, char32_t> lower[] = {\n");
  size_t lowers = 0;
  for (utf8proc_int32_t c = 0; c <= 0x10FFFF; ++c)
    if (utf8proc_int32_t l = utf8proc_tolower(c); l != c) {
      std::printf("    {0x%X, 0x%X},\n", static_cast<unsigned>(c), static_cast<unsigned>(l));
      ++lowers;
    }
  std::printf("};\nconst std::span<const std::pair<char32_t, char32_t>> lowers(lower, %zu);\n\n", lowers);
  std::printf("const char32_t separator[] = {\n");
  size_t separators = 0;
  for (utf8proc_int32_t c = 0; c <= 0x10FFFF; ++c) {
    auto category = utf8proc_category(c);
    if (category == UTF8PROC_CATEGORY_ZS || category == UTF8PROC_CATEGORY_ZL || category == UTF8PROC_CATEGORY_ZP) {
      std::printf("    0x%X,\n", static_cast<unsigned>(c));
      ++separators;
    }
  }
  std::printf("};\nconst std::span<const char32_t> separators(separator, %zu);\n\n}  // namespace unicode::table\n",
              separators);
}
