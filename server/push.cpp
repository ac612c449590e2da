#include "push.h"

#include "json.h"
#include "reply.h"
#include "settings.h"
#include "unicode.h"

namespace {

constexpr size_t confirmExcerpt = 300;

struct item {
  std::int64_t wooId = 0, parentId = 0, regularPrice = 0, salePrice = 0;
  std::string kind, sku, name, stockStatus;
};

// Reads one item's fields; `ids` for an update item, which carries the store ids and kind.
std::expected<item, std::string> readItem(const nlohmann::json& j, bool ids) {
  item it;
  std::vector<std::pair<const char*, std::int64_t*>> integers = {{"regular_price", &it.regularPrice},
                                                                  {"sale_price", &it.salePrice}};
  std::vector<std::pair<const char*, std::string*>> texts = {
      {"sku", &it.sku}, {"name", &it.name}, {"stock_status", &it.stockStatus}};
  if (ids) {
    integers.insert(integers.end(), {{"woo_id", &it.wooId}, {"parent_id", &it.parentId}});
    texts.emplace_back("kind", &it.kind);
  }
  for (auto [key, field] : integers) {
    auto v = json::integer(j, key);
    if (!v) return std::unexpected(v.error());
    *field = *v;
  }
  for (auto [key, field] : texts) {
    auto v = json::text(j, key);
    if (!v) return std::unexpected(v.error());
    *field = std::move(*v);
  }
  return it;
}

// Every item of the body, or the first reason one cannot be read.
std::expected<std::vector<item>, std::string> readItems(std::string_view body, bool ids) {
  auto doc = json::read(body);
  if (!doc) return std::unexpected(doc.error());
  auto list = json::list(*doc, "items");
  if (!list) return std::unexpected(list.error());
  std::vector<item> items;
  for (const auto& j : *list) {
    auto it = readItem(j, ids);
    if (!it) return std::unexpected(it.error());
    items.push_back(std::move(*it));
  }
  return items;
}

bool onSale(const item& it) { return it.salePrice > 0 && it.salePrice < it.regularPrice; }

bool success(int status) { return status >= 200 && status <= 299; }

// Whether a reply body is the store's JSON object of the item written: its
// "id" is `id`, or, for a new product (`id` 0), any positive id. A security
// plug-in's HTML page, an empty body or some other JSON confirms nothing.
bool confirms(std::string_view body, std::int64_t id) {
  auto doc = json::read(body);
  if (!doc || !doc->is_object()) return false;
  auto got = doc->find("id");
  if (got == doc->end() || !got->is_number_integer()) return false;
  const auto written = got->get<std::int64_t>();
  return id == 0 ? written > 0 : written == id;
}

// Why one write did not take: the client's message, the store's refusal, or
// a success status that did not confirm the item; nothing when it took.
std::optional<std::string> outcome(const std::expected<http::reply, std::string>& got, std::int64_t id) {
  if (!got) return got.error();
  if (auto cut = incomplete(*got)) return cut;
  const std::string status = std::to_string(got->status);
  const std::string_view body = unicode::trim(got->body);
  if (!success(got->status)) return "HTTP " + status + ": " + std::string(body);
  if (confirms(body, id)) return std::nullopt;
  std::string why = "فروشگاه تغییر را تأیید نکرد (پاسخ HTTP " + status + " اطلاعات این کالا نبود)؛ آن را در فروشگاه بررسی کنید.";
  if (!body.empty()) why += " | پاسخ: " + std::string(body.substr(0, confirmExcerpt));
  return why;
}

std::optional<std::string> sendUpdate(const client& c, const conn& to, const item& it) {
  if (it.wooId == 0) return "WooCommerce ID صفر است";
  if (it.wooId < 0) return "WooCommerce ID نامعتبر است: " + std::to_string(it.wooId);
  const std::string id = std::to_string(it.wooId);
  const std::string path = it.kind == "variation" && it.parentId > 0
                               ? "products/" + std::to_string(it.parentId) + "/variations/" + id
                               : "products/" + id;
  nlohmann::json body = {{"regular_price", std::to_string(it.regularPrice)},
                         {"sale_price", onSale(it) ? std::to_string(it.salePrice) : ""},
                         {"stock_status", it.stockStatus}};
  return outcome(req(c, to, "PUT", {}, path, body), it.wooId);
}

std::optional<std::string> sendDraft(const client& c, const conn& to, const item& it) {
  nlohmann::json body = {{"name", it.name},
                         {"sku", it.sku},
                         {"status", "draft"},
                         {"regular_price", std::to_string(it.regularPrice)},
                         {"stock_status", it.stockStatus}};
  if (onSale(it)) body["sale_price"] = std::to_string(it.salePrice);
  return outcome(req(c, to, "POST", {}, "products", body), 0);
}

// Either push route: reads the items (`ids` for updates), loads the settings,
// sends each item once through `send` and answers each result and the counts.
void push(const client& c, const httplib::Request& req, httplib::Response& res, bool ids,
          std::optional<std::string> (*send)(const client&, const conn&, const item&)) {
  auto items = readItems(req.body, ids);
  if (!items) return errj(res, 400, items.error());
  auto to = woo::connection(res);
  if (!to) return;
  c.last->forget();  // the store is about to change: the next match reads it again
  nlohmann::json details = nlohmann::json::array();
  long long failed = 0;
  for (const auto& it : *items) {
    nlohmann::json result = {{"ok", true}, {"sku", it.sku}};
    if (auto error = send(c, *to, it)) {
      result["ok"] = false;
      result["error"] = std::move(*error);
      ++failed;
    }
    details.push_back(std::move(result));
  }
  const long long success = static_cast<long long>(items->size()) - failed;
  okText(res, {{"details", std::move(details)}, {"failed", failed}, {"success", success}});
}

}  // namespace

namespace woo {

void update(const client& c, const httplib::Request& req, httplib::Response& res) {
  push(c, req, res, true, sendUpdate);
}

void drafts(const client& c, const httplib::Request& req, httplib::Response& res) {
  push(c, req, res, false, sendDraft);
}

}  // namespace woo
