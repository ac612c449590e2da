// Resolving a redirect's target by RFC 3986 (location_windows.h), which WinHTTP
// leaves to its caller.
#include "platform/location_windows.h"

#include <vector>

namespace {

// An address split as RFC 3986 splits it; `has*` tells an empty part from a missing one.
struct parts {
  // Each view points into the string passed to split, so a parts value is valid only while that
  // string lives.
  std::string_view scheme, authority, path, query;
  bool hasScheme = false, hasAuthority = false, hasQuery = false;
};

parts split(std::string_view s) {
  parts p;
  s = s.substr(0, s.find('#'));
  if (size_t colon = s.find(':'); colon != std::string_view::npos && colon > 0 &&
                                  s.substr(0, colon).find_first_of("/?") == std::string_view::npos) {
    p.scheme = s.substr(0, colon);
    p.hasScheme = true;
    s.remove_prefix(colon + 1);
  }
  if (s.starts_with("//")) {
    s.remove_prefix(2);
    size_t end = std::min(s.find_first_of("/?"), s.size());
    p.authority = s.substr(0, end);
    p.hasAuthority = true;
    s.remove_prefix(end);
  }
  if (size_t q = s.find('?'); q != std::string_view::npos) {
    p.query = s.substr(q + 1);
    p.hasQuery = true;
    s = s.substr(0, q);
  }
  p.path = s;
  return p;
}

// Removes . and .. segments, and a .. above the root is dropped: "/a/b/../c/./" gives "/a/c/", and
// "/../x" gives "/x".
std::string withoutDots(std::string_view path) {
  std::vector<std::string_view> kept;
  bool absolute = path.starts_with('/');
  if (absolute) path.remove_prefix(1);
  bool trailing = false;
  for (size_t start = 0; start <= path.size();) {
    size_t slash = std::min(path.find('/', start), path.size());
    std::string_view segment = path.substr(start, slash - start);
    bool last = slash == path.size();
    // A final . or .. still ends the path with a slash, so "/a/b/.." becomes "/a/".
    trailing = last && (segment == "." || segment == "..");
    if (segment == "..") {
      if (!kept.empty()) kept.pop_back();
    } else if (segment != ".") {
      kept.push_back(segment);
    }
    start = slash + 1;
    if (last) break;
  }
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < kept.size(); ++i) out += (i ? "/" : "") + std::string(kept[i]);
  if (trailing && !out.ends_with('/')) out += '/';
  return out;
}

std::string_view withoutUser(std::string_view authority) {
  // Everything up to the last '@' is dropped, user and password alike: "u:p@h" gives "h".
  size_t at = authority.rfind('@');
  return at == std::string_view::npos ? authority : authority.substr(at + 1);
}

}  // namespace

std::string resolved(std::string_view base, std::string_view location) {
  parts b = split(base), r = split(location);
  std::string scheme(r.hasScheme ? r.scheme : b.scheme), authority, path;
  std::string_view query;
  bool hasQuery = false;
  // A reference with its own scheme or authority keeps its own path and query; otherwise the
  // base's authority stays.
  if (r.hasScheme || r.hasAuthority) {
    authority = withoutUser(r.hasAuthority ? r.authority : b.authority);
    path = withoutDots(r.path);
    query = r.query;
    hasQuery = r.hasQuery;
  } else {
    authority = withoutUser(b.authority);
    // An empty path, as in "?y" or "#f", keeps the base path, and the base query unless the
    // location brings its own.
    if (r.path.empty()) {
      path = std::string(b.path);
      query = r.hasQuery ? r.query : b.query;
      hasQuery = r.hasQuery || b.hasQuery;
    } else {
      // A relative path is joined to the base path up to its last slash: "/wp/a" with "b/../c"
      // gives "/wp/c".
      std::string merged = r.path.starts_with('/') ? std::string(r.path)
                           : b.path.empty()        ? "/" + std::string(r.path)
                                                   : std::string(b.path.substr(0, b.path.rfind('/') + 1)) + std::string(r.path);
      path = withoutDots(merged);
      query = r.query;
      hasQuery = r.hasQuery;
    }
  }
  if (path.empty()) path = "/";
  return scheme + "://" + authority + path + (hasQuery ? "?" + std::string(query) : "");
}
