// Scanning the store's whole catalog, and the "/woo/test" and "/woo/all" routes (scan.h).
#include "store/scan.h"

#include <optional>

#include "connection_route.h"
#include "json.h"
#include "reply.h"
#include "store/parallel.h"
#include "unicode.h"

namespace {

// The value under `key`, null when the object lacks it (never adding it).
const nlohmann::json& at(const nlohmann::json& object, const char* key) {
  static const nlohmann::json none;
  auto it = object.find(key);
  return it == object.end() ? none : *it;
}

bool isText(const nlohmann::json& v, std::string_view text) {
  return v.is_string() && v.get_ref<const std::string&>() == text;
}

// A product's "id" written as a decimal integer, as the variation path needs it;
// nothing when it is not a positive integer (a text, an object, 1e300), which
// names no product the store could list variations of.
std::optional<std::string> idText(const nlohmann::json& id) {
  if (id.is_number_unsigned() && id.get<std::uint64_t>() > 0) return std::to_string(id.get<std::uint64_t>());
  if (id.is_number_integer() && id.get<std::int64_t>() > 0) return std::to_string(id.get<std::int64_t>());
  return std::nullopt;
}

// A variable product's variations as site items, each named after the
// product when its "name" is a blank text.
std::vector<std::string> variationItems(const nlohmann::json& parentId, const nlohmann::json& parentName,
                                        std::vector<nlohmann::json> variations) {
  const std::string blankName = (parentName.is_string() ? parentName.get<std::string>() : "") + " — Variation";
  std::vector<std::string> out;
  out.reserve(variations.size());
  for (auto& v : variations) {
    v["kind"] = "variation";
    v["parent_id"] = parentId;
    v["type"] = "variation";
    const nlohmann::json& name = at(v, "name");
    if (name.is_string() && unicode::trim(name.get_ref<const std::string&>()).empty()) v["name"] = blankName;
    out.push_back(json::write(v));
  }
  return out;
}

// A variable product as the variation listings need it.
struct variable {
  size_t at;  // its place among the site items
  nlohmann::json id, name;
  bool whole = false;  // its variation listing read to its end
  long long invalid = 0;
  std::vector<std::string> items{};
};

// Why a connection that reads through a redirect is not right yet: writes are
// never redirected, so every update would fail.
std::string movedReport(const conn& to, const std::string& movedTo) {
  const std::string store = storeAddress(movedTo);
  const std::string writes = " هدایت می‌کند؛ خواندن انجام می‌شود اما به‌روزرسانی‌ها انجام نمی‌شوند. ";
  if (store != to.url)
    return "تست اتصال: فروشگاه درخواست‌ها را به نشانی " + store + writes + "نشانی فروشگاه را در تنظیمات اتصال به " +
           store + " تغییر دهید.";
  return "تست اتصال: فروشگاه درخواست‌های API را به " + movedTo.substr(0, movedTo.find('?')) + writes +
         "تنظیمات هدایت نشانی‌ها را در سایت بررسی کنید.";
}

}  // namespace

// A product that manages its stock by quantity keeps a stock status of its own making: the page
// says so before anyone tries to change it. The address, the categories, a variation's
// attributes and the pictures (a product's "images", a variation's own "image") are what a store
// product brings when it is added to the list.
const std::vector<std::string> siteFields = {
    "id", "name", "sku", "type", "status", "parent_id", "price", "regular_price", "sale_price", "stock_status",
    "manage_stock", "stock_quantity", "backorders", "permalink", "categories", "attributes", "images", "image"};

std::expected<scan, std::string> catalog(const client& c, const conn& to) {
  static const std::vector<std::string> everything;
  const std::vector<std::string>& keep = c.fields ? siteFields : everything;
  scan s;
  std::vector<variable> variables;
  ++c.op->pagesTotal;
  auto products = pages(c, to, "products", mode::strict, "محصولات اصلی",
                        {.keep = keep, .take = [&](nlohmann::json&& product) {
                           product["kind"] = "product";
                           product["parent_id"] = 0;
                           if (isText(at(product, "type"), "variable")) {
                             variables.push_back({s.items.size(), at(product, "id"), at(product, "name")});
                             // Its variation listing counts from the moment it is known, so the
                             // share of pages read never drops all at once when those listings start.
                             ++c.op->variableLeft;
                             ++c.op->pagesTotal;
                           }
                           s.items.push_back(json::write(product));
                         },
                         .tally = &c.op->products});
  if (!products) return std::unexpected(products.error());
  s.invalid = products->invalid;
  each(variables.size(), c.parallel, [&](size_t i) {
    variable& v = variables[i];
    if (const auto path = idText(v.id)) {
      auto listed = pages(c, to, "products/" + *path + "/variations", mode::tolerant, "Variation محصول " + *path,
                          {.keep = keep, .tally = &c.op->variations});
      v.whole = listed && listed->complete;
      if (listed) v.invalid = listed->invalid;
      if (listed) v.items = variationItems(v.id, v.name, std::move(listed->items));
    } else {
      --c.op->pagesTotal;
    }
    --c.op->variableLeft;
  });
  // Each variable product's variations right after it, as a scan one product after another lists them.
  std::vector<std::string> items;
  items.reserve(s.items.size() + static_cast<size_t>(c.op->variations.load()));
  size_t next = 0;
  for (variable& v : variables) {
    for (; next <= v.at; ++next) items.push_back(std::move(s.items[next]));
    if (!v.whole) ++s.skipped;
    s.invalid += v.invalid;
    s.variations += static_cast<long long>(v.items.size());
    for (auto& item : v.items) items.push_back(std::move(item));
  }
  for (; next < s.items.size(); ++next) items.push_back(std::move(s.items[next]));
  s.items = std::move(items);
  return s;
}

std::expected<kept_scan::found, std::string> rescan(const client& c, const conn& to) {
  auto s = catalog(c, to);
  if (!s) return std::unexpected(s.error());
  return c.last->keep(to, std::make_shared<const scan>(std::move(*s)));
}

namespace woo {

void test(const client& c, const httplib::Request&, httplib::Response& res) {
  auto to = connection(res);
  if (!to) return;
  c.op->pagesTotal = 1;
  auto read = getPageWithRetry(c, *to, "products", {{"per_page", "1"}}, "تست اتصال");
  if (answerStop(*c.op, res)) return;
  if (!read) return errj(res, 502, read.error());
  ++c.op->pagesRead;
  if (!read->movedTo.empty()) return errj(res, 502, hidingCredentials(movedReport(*to, read->movedTo), *to));
  okText(res, {{"ok", true}});
}

void all(const client& c, const httplib::Request&, httplib::Response& res) {
  auto to = connection(res);
  if (!to) return;
  auto read = rescan(c, *to);
  if (answerStop(*c.op, res)) return;
  if (!read) return errj(res, 502, read.error());
  const scan& s = *read->items;
  nlohmann::json reply = {{"scan", {{"at", millis(read->at)}}},
                          {"total", static_cast<long long>(s.items.size()) - s.variations},
                          {"variation_groups_skipped", s.skipped},
                          {"variations", s.variations}};
  if (s.invalid) reply["without_id"] = s.invalid;
  okWritten(res, json::writeWith(reply, "items", s.items));
}

}  // namespace woo
