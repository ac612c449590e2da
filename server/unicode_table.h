#pragma once
// Unicode facts generated from utf8proc at build time (tools/unicode_table.cpp),
// so that every build of the server applies the same rules without linking
// utf8proc, which Windows lacks.

#include <span>
#include <utility>

namespace unicode::table {

// (character, its simple lower-case mapping) for every character that has one
// other than itself, in ascending order of the character.
extern const std::span<const std::pair<char32_t, char32_t>> lowers;

// The space, line and paragraph separators (categories Zs, Zl, Zp), ascending.
extern const std::span<const char32_t> separators;

}  // namespace unicode::table
