// The handlers of connection_route.h.
#include "connection_route.h"

#include <utility>

#include "json.h"
#include "reply.h"

namespace woo {

// Only `load`'s error decides; a record read without error is handed on as it is.
std::optional<conn> connection(httplib::Response& res) {
  loaded l = load();
  if (l.error.empty()) return std::move(l.c);
  errj(res, 400, l.error);
  return std::nullopt;
}

void config(const httplib::Request& req, httplib::Response& res) {
  // Only an exact "GET" shows the record; any other method is treated as a save.
  if (req.method == "GET") {
    loaded l = load();
    return okJson(res, {{"configured", configured(l)}, {"key", l.c.key}, {"url", l.c.url}});
  }
  auto body = json::read(req.body);
  if (!body) return errj(res, 400, body.error());
  // A null would read as a save of three empty fields.
  if (!body->is_object())
    return errj(res, 400, "json: expected an object holding \"url\", not " + json::kind(*body));
  conn posted;
  // The first field of the wrong kind is reported, e.g. "url": 5, and nothing is saved.
  if (auto bad = readFields(*body, posted); !bad.empty()) return errj(res, 400, bad);
  // The port the request arrived on is this server's own, so an address pointing back at it is
  // refused.
  if (auto saved = savePosted(std::move(posted), req.local_port); !saved)
    return errj(res, saved.error().refused ? 400 : 500, saved.error().message);
  okJson(res, {{"ok", true}});
}

}  // namespace woo
