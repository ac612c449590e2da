// What every transport shares: reading the reply's headers.
#include "ascii.h"
#include "platform/http.h"

namespace http {

std::string header(const headers& h, std::string_view name) {
  for (const auto& [k, v] : h)
    if (ascii::same(k, name)) return v;
  return "";
}

}  // namespace http
