// Reading the origin of an address (origin.h) from its authority alone.
#include "origin.h"

#include <charconv>

#include "ascii.h"

origin originOf(std::string_view url) {
  const size_t sep = url.find("://");
  if (sep == std::string_view::npos) return {};
  std::string_view authority = url.substr(sep + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  // For a bracketed host such as "[::1]:8080", the port's colon is sought only from the ']', so
  // the address's own colons are skipped; an unclosed '[' means no port is read.
  const size_t bracket = authority.starts_with('[') ? authority.find(']') : 0;
  const size_t colon = authority.find(':', bracket == std::string_view::npos ? authority.size() : bracket);
  std::string_view host = authority.substr(0, colon);
  if (host.ends_with('.')) host.remove_suffix(1);

  origin o{ascii::lower(url.substr(0, sep)), ascii::lower(host)};
  o.port = o.scheme == "https" ? 443 : o.scheme == "http" ? 80 : 0;
  if (colon == std::string_view::npos || colon + 1 == authority.size()) return o;
  std::string_view digits = authority.substr(colon + 1);
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), o.port);
  // Anything but digits to the end, or a number past 65535, gives -1: "h:8x" and "h:99999" both
  // do.
  if (ec != std::errc() || end != digits.data() + digits.size() || o.port < 0 || o.port > 65535) o.port = -1;
  return o;
}
