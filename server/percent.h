#pragma once
// Percent-encoding, as addresses and form queries need it.

#include <string>
#include <string_view>

namespace percent {

// `s` with every byte for which `keep` is false written as "%XX" (upper-case hex).
inline std::string encode(std::string_view s, bool (*keep)(unsigned char)) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (keep(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
  }
  return out;
}

}  // namespace percent
