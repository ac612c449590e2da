// The launch guard of launch_guard.h: the token compared in constant time, the cookie
// named after the port.
#include "launch_guard.h"

#include <algorithm>

#include "launch_token.h"
#include "reply.h"
#include "router.h"

namespace launch {
namespace {

constexpr std::string_view launchPath = "/open";

// Browsers keep a cookie at most 400 days; each start through the icon renews it.
constexpr std::string_view kept = "34560000";

// Shown in place of the page to a browser that did not come through the launch address.
constexpr std::string_view refusedPage =
    "<!DOCTYPE html>\n<html lang=\"fa\" dir=\"rtl\"><head><meta charset=\"utf-8\">"
    "<meta name=\"viewport\" content=\"width=device-width\"><title>Sarvel Price Manager</title></head>"
    "<body style=\"font-family:Tahoma,sans-serif;margin:3em;font-size:1.2em\">"
    "<p>این برنامه را از آیکون آن باز کنید.</p></body></html>\n";

// A browser keeps one cookie for a host whatever the port; the port in the
// name keeps two servers' cookies apart.
std::string cookieName(int port) { return "sarvel-" + std::to_string(port); }

bool carriesCookie(const httplib::Request& req, int port, std::string_view token) {
  const std::string name = cookieName(port) + "=";
  for (auto [it, end] = req.headers.equal_range("Cookie"); it != end; ++it) {
    std::string_view pairs = it->second;
    while (!pairs.empty()) {
      const size_t cut = std::min(pairs.find(';'), pairs.size());
      std::string_view pair = pairs.substr(0, cut);
      pairs.remove_prefix(std::min(cut + 1, pairs.size()));
      while (pair.starts_with(' ')) pair.remove_prefix(1);
      if (pair.starts_with(name) && matches(pair.substr(name.size()), token)) return true;
    }
  }
  return false;
}

bool hasBody(const httplib::Request& req) { return req.has_header("Content-Length") || req.has_header("Transfer-Encoding"); }

}  // namespace

const std::string_view refusedText = "دسترسی رد شد: این برنامه را از آیکون آن باز کنید.";

std::string address(std::string_view host, int port, std::string_view token) {
  return "http://" + std::string(host) + ":" + std::to_string(port) + std::string(launchPath) + "?token=" +
         std::string(token);
}

std::string cookie(int port, std::string_view token) { return cookieName(port) + "=" + std::string(token); }

bool guard(const httplib::Request& req, std::string_view token, int port, httplib::Response& res) {
  const std::string path = router::clean(req.path);
  if (path == launchPath && !hasBody(req) && matches(req.get_param_value("token"), token)) {
    res.set_header("Set-Cookie", cookie(port, token) + "; Path=/; Max-Age=" + std::string(kept) +
                                     "; HttpOnly; SameSite=Strict");
    // Neither the browser's cache nor the page it shows next may keep the launch address.
    res.set_header("Cache-Control", "no-store");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_redirect("/app/", 302);
    return true;
  }
  if (path != launchPath && carriesCookie(req, port, token)) {
    if (path != whoami) return false;
    res.status = 204;
    return true;
  }
  res.set_header("Cache-Control", "no-store");
  if (path.starts_with("/woo/") || path.starts_with("/keep/") || path == whoami)
    errjClosing(res, 403, std::string(refusedText));
  else
    closing(res, 403, std::string(refusedPage), "text/html; charset=utf-8");
  return true;
}

}  // namespace launch
