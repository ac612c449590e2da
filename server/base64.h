#pragma once
// Base64 (RFC 4648, with padding), as Basic authentication and binary values
// inside a JSON reply need it.

#include <string>
#include <string_view>

namespace base64 {

inline std::string encode(std::string_view in) {
  static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  for (size_t i = 0; i < in.size(); i += 3) {
    const size_t left = in.size() - i;
    unsigned n = static_cast<unsigned char>(in[i]) << 16;
    if (left > 1) n |= static_cast<unsigned char>(in[i + 1]) << 8;
    if (left > 2) n |= static_cast<unsigned char>(in[i + 2]);
    out += digits[(n >> 18) & 63];
    out += digits[(n >> 12) & 63];
    out += left > 1 ? digits[(n >> 6) & 63] : '=';
    out += left > 2 ? digits[n & 63] : '=';
  }
  return out;
}

}  // namespace base64
