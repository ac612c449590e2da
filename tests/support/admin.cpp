#include "admin.h"

#include <httplib.h>

#include <cctype>
#include <cstdlib>
#include <regex>

#include "stand.h"

namespace wcstand {

using nlohmann::json;
using Req = const httplib::Request&;
using Res = httplib::Response&;

namespace {

void reply(Res res, const json& body, int status = 200) {
  res.status = status;
  res.set_content(body.dump() + "\n", "application/json");
}

void refuse(Res res, const std::string& why) { reply(res, {{"error", why}}, 400); }

// An empty body reads as {}; a body that is not JSON as a discarded value.
json bodyOf(Req req) { return req.body.empty() ? json::object() : json::parse(req.body, nullptr, false); }

// Copies j[key] into `out` when present; false when it is there with the wrong type.
template <class T>
bool take(const json& j, const char* key, T& out) {
  if (!j.contains(key)) return true;
  const json& v = j[key];
  bool fits = std::is_same_v<T, std::string> ? v.is_string()
              : std::is_same_v<T, bool>      ? v.is_boolean()
                                             : v.is_number_integer();
  if (fits) v.get_to(out);
  return fits;
}

std::expected<Match, std::string> readMatch(const json& j) {
  Match m;
  if (!j.is_object() || !take(j, "method", m.method) || !take(j, "path", m.path) || !take(j, "page", m.page))
    return std::unexpected("a match is an object with \"method\" and \"path\" (texts) and \"page\" (an integer)");
  try {
    std::regex check(m.path);
  } catch (const std::regex_error& e) {
    return std::unexpected("\"path\" is not a regular expression: " + std::string(e.what()));
  }
  return m;
}

// A fault's "headers", such as {"Retry-After": "3"}; false when they are not an object of texts.
bool readHeaders(const json& j, std::vector<std::pair<std::string, std::string>>& out) {
  if (!j.contains("headers")) return true;
  if (!j["headers"].is_object()) return false;
  for (const auto& [name, value] : j["headers"].items()) {
    if (!value.is_string()) return false;
    out.emplace_back(name, value.get<std::string>());
  }
  return true;
}

std::expected<Fault, std::string> readFault(const json& j) {
  auto when = readMatch(j);
  if (!when) return std::unexpected(when.error());
  Fault f{.when = *when};
  if (!take(j, "times", f.times) || !take(j, "status", f.status) || !take(j, "body", f.body) ||
      !take(j, "content_type", f.contentType) || !take(j, "ignore_page", f.ignorePage) ||
      !take(j, "no_total_pages", f.noTotalPages) || !take(j, "ignore_fields", f.ignoreFields) ||
      !take(j, "item", f.item) || !take(j, "cut", f.cut) || !take(j, "batch_partial", f.batchPartial) ||
      !readHeaders(j, f.headers))
    return std::unexpected(
        "a fault may hold \"times\", \"status\", \"item\" and \"batch_partial\" (integers), \"body\" and "
        "\"content_type\" (texts), "
        "\"headers\" (an object of texts), \"ignore_page\", \"no_total_pages\", \"ignore_fields\" and \"cut\" "
        "(true or false)");
  return f;
}

json toJson(const Entry& e) {
  json params = json::object(), headers = json::object();
  for (const auto& [key, value] : e.params) params.emplace(key, value);
  for (auto [name, value] : e.headers) {
    for (char& c : name) c = char(std::tolower((unsigned char)c));
    headers.emplace(name, value);
  }
  return {{"method", e.method}, {"path", e.path}, {"query", e.query},  {"params", params},
          {"headers", headers}, {"body", e.body}, {"status", e.status}};
}

}  // namespace

void mountAdmin(httplib::Server& server, Stand& stand) {
  server.Get("/__stand/items", [&](Req, Res res) { reply(res, stand.items()); });
  server.Get(R"(/__stand/items/(\d+))", [&](Req req, Res res) {
    json item = stand.item(std::strtoll(req.matches[1].str().c_str(), nullptr, 10));
    item.is_null() ? reply(res, {{"error", "no such item"}}, 404) : reply(res, item);
  });
  // Replaces the whole catalog with one written as readCatalog reads it.
  server.Put("/__stand/catalog", [&](Req req, Res res) {
    auto products = readCatalog(bodyOf(req));
    if (!products) return refuse(res, products.error());
    stand.clear();
    for (auto& p : *products) stand.add(std::move(p));
    reply(res, stand.items());
  });
  // Adds one product written as readCatalog reads a catalog's element; answers it as the API does.
  server.Post("/__stand/products", [&](Req req, Res res) {
    auto products = readCatalog(json::array({bodyOf(req)}));
    if (!products) return refuse(res, products.error());
    reply(res, stand.item(stand.add(std::move(products->front())).id));
  });
  // A file of the media library: the body as it is, labelled with the request's "Content-Type".
  server.Put(R"(/__stand/uploads/(.+))", [&](Req req, Res res) {
    stand.upload(req.matches[1].str(), req.body, req.get_header_value("Content-Type"));
    reply(res, {{"ok", true}});
  });
  // One fault or an array of them, keys in snake case: {"path": "products", "page": 2, "times": 6, "status": 500}.
  server.Post("/__stand/faults", [&](Req req, Res res) {
    json doc = bodyOf(req);
    std::vector<Fault> faults;
    for (const json& j : doc.is_array() ? doc : json::array({doc})) {
      auto f = readFault(j);
      if (!f) return refuse(res, f.error());
      faults.push_back(std::move(*f));
    }
    for (auto& f : faults) stand.fault(std::move(f));
    reply(res, {{"ok", true}});
  });
  server.Delete("/__stand/faults", [&](Req, Res res) {
    stand.clearFaults();
    reply(res, {{"ok", true}});
  });
  // {"permissions": "read"}: the key's permission from now on.
  server.Post("/__stand/permissions", [&](Req req, Res res) {
    std::string permissions;
    json doc = bodyOf(req);
    if (!doc.is_object() || !take(doc, "permissions", permissions) ||
        (permissions != "read" && permissions != "write" && permissions != "read_write"))
      return refuse(res, "expected {\"permissions\": \"read\", \"write\" or \"read_write\"}");
    stand.permit(permissions);
    reply(res, {{"ok", true}});
  });
  // Removes the batch routes (404 rest_no_route), as an old store lacks them.
  server.Post("/__stand/no-batch", [&](Req, Res res) {
    stand.fault(noBatch());
    reply(res, {{"ok", true}});
  });
  // {"ms": N}: every REST answer leaves N milliseconds late.
  server.Post("/__stand/delay", [&](Req req, Res res) {
    json doc = bodyOf(req);
    long long ms = 0;
    if (!doc.is_object() || !take(doc, "ms", ms) || ms < 0) return refuse(res, "a delay is {\"ms\": a whole number of milliseconds}");
    stand.delay(std::chrono::milliseconds(ms));
    reply(res, {{"ok", true}});
  });
  server.Post("/__stand/hold", [&](Req req, Res res) {
    auto when = readMatch(bodyOf(req));
    if (!when) return refuse(res, when.error());
    stand.hold(std::move(*when));
    reply(res, {{"ok", true}});
  });
  server.Post("/__stand/release", [&](Req, Res res) {
    stand.release();
    reply(res, {{"ok", true}});
  });
  // ?count=N waits until N requests are held (10 s at most); answers how many are held.
  server.Get("/__stand/held", [&](Req req, Res res) {
    if (long count = std::atol(req.get_param_value("count").c_str()); count > 0) stand.waitHeld(size_t(count));
    reply(res, {{"held", stand.held()}});
  });
  server.Get("/__stand/log", [&](Req, Res res) {
    json entries = json::array();
    for (const Entry& e : stand.log()) entries.push_back(toJson(e));
    reply(res, entries);
  });
  server.Delete("/__stand/log", [&](Req, Res res) {
    stand.clearLog();
    reply(res, {{"ok", true}});
  });
}

}  // namespace wcstand
