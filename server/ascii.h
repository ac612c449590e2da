#pragma once
// Case-insensitive comparisons of ASCII text: HTTP header names, host names,
// URL schemes. Only A-Z and a-z are folded; every other byte compares as it is.

#include <algorithm>
#include <string>
#include <string_view>

namespace ascii {

inline char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}

inline bool same(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return lower(x) == lower(y); });
}

inline bool startsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && same(s.substr(0, prefix.size()), prefix);
}

}  // namespace ascii
