#pragma once
// Where an absolute address leads: its scheme, host and port. Credentials and
// the stored secret are tied to it, never to a path.

#include <string>
#include <string_view>

struct origin {
  std::string scheme;  // in lower case, "http" or "https" for a usable address
  std::string host;    // in lower case, without user information, brackets kept, a final "." dropped
  int port = 0;        // as written, else 80 for http and 443 for https; -1 when written unreadably

  bool operator==(const origin&) const = default;
};

// The origin of `url` ("scheme://[user@]host[:port][/path][?query][#fragment]");
// all empty when it has no "://".
origin originOf(std::string_view url);
