#pragma once
// Redirect targets for the WinHTTP transport, which does not resolve them:
// curl hands over an absolute address, so this transport must too.
#include <string>
#include <string_view>

// `location`, a Location header's value, resolved against the address
// `base` it came from (RFC 3986, section 5.2): absolute, dot segments
// removed, without user, password or fragment.
std::string resolved(std::string_view base, std::string_view location);
