// The push record's file (push_record.h): its JSON form, read and replaced whole.
#include "store/push_record.h"

#include <system_error>

#include "connection.h"
#include "json.h"
#include "platform/files.h"

namespace {

// Writes all four held fields as texts under the same keys `readHeld` looks for, so the two must
// change together.
nlohmann::json heldJson(const held& h) {
  return {{"regular_price", h.regular_price}, {"sale_price", h.sale_price}, {"status", h.status},
          {"stock_status", h.stock_status}};
}

// A missing or null entry gives an empty `held` rather than an error; otherwise each of the four
// fields must be a text, and the first that is not fails the whole record.
std::expected<held, std::string> readHeld(const nlohmann::json& j, std::string_view key) {
  auto v = j.find(key);
  if (v == j.end() || v->is_null()) return held{};
  held h;
  for (auto [name, field] : {std::pair{"regular_price", &h.regular_price}, std::pair{"sale_price", &h.sale_price},
                             std::pair{"status", &h.status}, std::pair{"stock_status", &h.stock_status}}) {
    auto t = json::text(*v, name);
    if (!t) return std::unexpected(t.error());
    *field = std::move(*t);
  }
  return h;
}

// The ids are read from "woo_id" and "parent_id", the names `saveLastPush` writes; the first field
// that cannot be read stops the item with the reader's message.
std::expected<pushed, std::string> readPushed(const nlohmann::json& j) {
  pushed p;
  for (auto [name, field] : {std::pair{"woo_id", &p.at.id}, std::pair{"parent_id", &p.at.parent}}) {
    auto n = json::integer(j, name);
    if (!n) return std::unexpected(n.error());
    *field = *n;
  }
  for (auto [name, field] : {std::pair{"sku", &p.sku}, std::pair{"name", &p.name}}) {
    auto t = json::text(j, name);
    if (!t) return std::unexpected(t.error());
    *field = std::move(*t);
  }
  auto before = readHeld(j, "before");
  if (!before) return std::unexpected(before.error());
  auto after = readHeld(j, "after");
  if (!after) return std::unexpected(after.error());
  p.before = *before;
  p.after = *after;
  return p;
}

}  // namespace

std::filesystem::path lastPushFile() { return dir() / "last-push.json"; }

std::expected<std::optional<push_record>, std::string> loadLastPush() {
  // When the existence check itself fails, `missing` takes the error and the file is treated as
  // absent, giving no record.
  std::error_code missing;
  if (!std::filesystem::exists(lastPushFile(), missing)) return std::nullopt;
  auto bytes = files::read(lastPushFile());
  if (!bytes) return std::unexpected(bytes.error());
  auto doc = json::read(*bytes);
  if (!doc) return std::unexpected(doc.error());
  push_record p;
  // All four top-level fields are read before any is checked, so errors are reported in the order
  // kind, url, time, items.
  auto kind = json::text(*doc, "kind");
  auto url = json::text(*doc, "url");
  auto time = json::integer(*doc, "time");
  auto items = json::list(*doc, "items");
  if (!kind) return std::unexpected(kind.error());
  if (!url) return std::unexpected(url.error());
  if (!time) return std::unexpected(time.error());
  if (!items) return std::unexpected(items.error());
  p.kind = *kind;
  p.url = *url;
  p.time = *time;
  // One unreadable item fails the whole load: no partial record is returned.
  for (const auto& j : *items) {
    auto one = readPushed(j);
    if (!one) return std::unexpected(one.error());
    p.items.push_back(std::move(*one));
  }
  return p;
}

// Writes the record even when `items` is empty, which leaves nothing to undo; the file is replaced
// whole through `files::replace`, with a trailing newline.
std::expected<void, std::string> saveLastPush(const push_record& p) {
  nlohmann::json items = nlohmann::json::array();
  for (const auto& it : p.items)
    items.push_back({{"woo_id", it.at.id},
                     {"parent_id", it.at.parent},
                     {"sku", it.sku},
                     {"name", it.name},
                     {"before", heldJson(it.before)},
                     {"after", heldJson(it.after)}});
  const nlohmann::json doc = {{"kind", p.kind}, {"time", p.time}, {"url", p.url}, {"items", std::move(items)}};
  return files::replace(lastPushFile(), json::write(doc) + "\n");
}
