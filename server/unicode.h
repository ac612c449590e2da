#pragma once
// The few Unicode rules the server applies to texts from the page and the store.

#include <string>
#include <string_view>

namespace unicode {

// The well-formed UTF-8 character that starts at s[i]: stores it in `c` and
// returns its length in bytes (1 to 4). Returns 0 when s[i] starts none: a
// stray or invalid byte, an overlong form, a surrogate, a value past U+10FFFF
// or a character cut short by the end of `s`.
size_t decode(std::string_view s, size_t i, char32_t& c);

// `s` without Unicode white space (the C0 and Latin-1 separators, U+0085 and
// every space, line and paragraph separator) at either end. A byte that does not
// start well-formed UTF-8 is not white space and is kept.
std::string_view trim(std::string_view s);

// `s` with each character replaced by its Unicode simple lower-case mapping;
// bytes that are not well-formed UTF-8 are kept as they are.
std::string lower(std::string_view s);

// A count as people read it in Persian: Persian digits, thousands set apart
// by «٬» (12345 gives "۱۲٬۳۴۵").
std::string persianNumber(long long n);

}  // namespace unicode
