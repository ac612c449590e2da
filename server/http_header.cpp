// What every transport shares: reading the reply's headers.
#include <algorithm>
#include <cctype>

#include "http.h"

namespace http {
namespace {

bool sameName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::string header(const headers& h, std::string_view name) {
  for (const auto& [k, v] : h)
    if (sameName(k, name)) return v;
  return "";
}

}  // namespace http
