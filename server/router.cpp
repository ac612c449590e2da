// Path cleaning, routing and the guard against other sites (router.h).
#include "router.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "ascii.h"
#include "percent.h"
#include "reply.h"

namespace router {
namespace {

// foreign_host answers a wrong or repeated Host header; foreign_site answers a cross-site Origin
// or Sec-Fetch-Site.
constexpr std::string_view foreign_host = "دسترسی رد شد: این درخواست به نشانی این برنامه فرستاده نشده است.";
constexpr std::string_view foreign_site = "دسترسی رد شد: این درخواست از سایت دیگری آمده است و پذیرفته نمی‌شود.";

bool own_origin(std::string_view origin, int port) {
  return origin.starts_with("http://") && ownHost(origin.substr(7), port);
}

// Why `req` is refused, or empty when it may be answered. `path` is the cleaned path.
std::string_view refusal(const httplib::Request& req, std::string_view path, int port) {
  // Exactly one Host header is required on every path, so a missing or duplicated Host is refused
  // before the path is even looked at.
  if (req.get_header_value_count("Host") != 1 || !ownHost(req.get_header_value("Host"), port))
    return foreign_host;
  // Only these subtrees get the cross-site checks. Every Origin and Sec-Fetch-Site value present
  // must pass, and a request without them passes.
  if (!path.starts_with("/woo/") && !path.starts_with("/keep/")) return {};
  for (auto [it, end] = req.headers.equal_range("Origin"); it != end; ++it)
    if (!own_origin(it->second, port)) return foreign_site;
  for (auto [it, end] = req.headers.equal_range("Sec-Fetch-Site"); it != end; ++it)
    if (it->second != "same-origin" && it->second != "none") return foreign_site;
  return {};
}

// The redirect target for `path` (decoded, as routed) with the request's own query.
std::string location(std::string_view path, const httplib::Request& req) {
  // Letters, digits and the listed URL punctuation, including '/', stay as they are; every other
  // byte, such as a space or a UTF-8 byte, is percent-encoded.
  auto out = percent::encode(path, [](unsigned char c) {
    return std::isalnum(c) || std::string_view("-._~!$&'()*+,;=:@/").find(c) != std::string_view::npos;
  });
  // The query is taken raw from the target, and a bare trailing "?" gives no query. Only bytes
  // outside printable ASCII are encoded again.
  auto q = req.target.find('?');
  if (q != std::string::npos && q + 1 < req.target.size())
    out += "?" + percent::encode(std::string_view(req.target).substr(q + 1),
                                 [](unsigned char c) { return c > 0x20 && c < 0x7F; });
  return out;
}

}  // namespace

bool ownHost(std::string_view host, int port) {
  auto suffix = ":" + std::to_string(port);
  if (!host.ends_with(suffix)) return false;
  host.remove_suffix(suffix.size());
  return host == "127.0.0.1" || ascii::same(host, "localhost");
}

std::string clean(std::string_view path) {
  std::vector<std::string_view> kept;
  // The bound is inclusive so the segment after the last slash is read. Setting start to end+1
  // then steps past the end and stops the loop.
  for (size_t start = 0; start <= path.size();) {
    auto end = std::min(path.find('/', start), path.size());
    auto segment = path.substr(start, end - start);
    if (segment == "..") {
      // A ".." with nothing kept is dropped, so a path cannot climb above "/".
      if (!kept.empty()) kept.pop_back();
    } else if (!segment.empty() && segment != ".") {
      kept.push_back(segment);
    }
    start = end + 1;
  }
  std::string out;
  for (auto segment : kept) (out += '/') += segment;
  if (out.empty() || path.ends_with('/')) out += '/';
  return out;
}

bool refuse(const httplib::Request& req, int port, httplib::Response& res) {
  // The refusal is judged on the cleaned path, so "/x/../woo/a" still gets the cross-site checks.
  auto why = refusal(req, clean(req.path), port);
  if (!why.empty()) errjClosing(res, 403, std::string(why));
  return !why.empty();
}

void route(const table& t, const httplib::Request& req, httplib::Response& res) {
  auto path = clean(req.path);
  // req.path is the decoded path, and any difference, such as "//woo/a", redirects to the
  // re-encoded cleaned form.
  if (path != req.path) return res.set_redirect(location(path, req), 301);
  if (path == "/app") return res.set_redirect(location("/app/", req), 301);
  if (path.starts_with("/app/")) return t.page(req, res);
  // The page asks here, now and then, whether the program still runs: an empty answer.
  if (path == "/alive") {
    res.status = 204;
    return;
  }
  if (auto it = t.exact.find(path); it != t.exact.end()) return it->second(req, res);
  // Any unknown path lands on the page with a temporary redirect.
  res.set_redirect("/app/", 302);
}

}  // namespace router
