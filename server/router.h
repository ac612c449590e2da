#pragma once
// Which handler answers a request: path cleaning, the exact "/woo/..." routes,
// the "/app/" subtree, the catch-all, and the guard that keeps other web sites
// out. Any HTTP method is routed the same way; the query plays no part.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <httplib.h>

namespace router {

using handler = std::function<void(const httplib::Request&, httplib::Response&)>;

struct table {
  handler page;                                    // "/app/" and every path below it
  std::map<std::string, handler, std::less<>> exact;  // only the very path, no slash added
};

// Whether `host`, as a Host header writes it ("name:port"), names this server
// listening on loopback port `port`: 127.0.0.1 or localhost (in any case).
bool ownHost(std::string_view host, int port);

// `path` without "." and ".." segments and repeated slashes, always starting
// with "/" and keeping a trailing slash: "//app/./x/" gives "/app/x/", "/a/.."
// gives "/", "/.." gives "/".
std::string clean(std::string_view path);

// Refuses `req`, for a server listening on loopback port `port`, with 403, a
// JSON error and the connection closed, when the Host header is not
// 127.0.0.1:<port> or localhost:<port> (another site reached through DNS
// rebinding), or when a "/woo/" or "/keep/" request carries an Origin other than
// http://127.0.0.1:<port> or http://localhost:<port>, or a Sec-Fetch-Site
// other than "same-origin" or "none" (a cross-site form or fetch). Tools that
// send neither header pass. Needs only the head, so it runs before any body is
// read: a page elsewhere cannot make the server take in a large body. True
// when refused.
bool refuse(const httplib::Request& req, int port, httplib::Response& res);

// Answers `req`, which `refuse` let through, in this order:
// 1. 301 to the cleaned path when the (decoded) path is not clean; the query is kept.
// 2. 301 from "/app" to "/app/", keeping the query.
// 3. The page for "/app/" and below; 204 with no body for "/alive"; the exact
//    handler for its own path.
// 4. 302 to "/app/" for any other path.
void route(const table& t, const httplib::Request& req, httplib::Response& res);

}  // namespace router
