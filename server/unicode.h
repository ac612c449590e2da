#pragma once
// The few Unicode rules the server applies to texts from the page and the store.

#include <string>
#include <string_view>

namespace unicode {

// `s` without Unicode white space (the C0 and Latin-1 separators, U+0085 and
// every space, line and paragraph separator) at either end. A byte that does not
// start well-formed UTF-8 is not white space and is kept.
std::string_view trim(std::string_view s);

// `s` with each character replaced by its Unicode simple lower-case mapping;
// bytes that are not well-formed UTF-8 are kept as they are.
std::string lower(std::string_view s);

}  // namespace unicode
