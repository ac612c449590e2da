/*
 * Builds the store's whole product list for the page and answers the two store routes that read
 * it. `catalog` reads every product page in strict mode, then for each product of type "variable"
 * reads its variation pages in tolerant mode, tagging every item with "kind" and "parent_id" so
 * products and variations share one flat list. Progress counters on `c.op` are raised before the
 * reads and lowered as each group is read or skipped. `woo::test` reads a single product to check
 * the connection, and `woo::all` answers with the catalog and its counts.
 */
#include "catalog.h"

#include <optional>

#include "reply.h"
#include "settings.h"
#include "unicode.h"

namespace {

// The value under `key`, null when the object lacks it (never adding it).
const nlohmann::json& at(const nlohmann::json& object, const char* key) {
  // Static, so the reference returned for a missing key outlives the call; a non-object also
  // yields this null, since find on it gives end().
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
  // Unsigned is tried first so that values above the signed range still convert; e.g. 42 gives
  // "42", while -3, 0 and 1.5 give nothing.
  if (id.is_number_unsigned() && id.get<std::uint64_t>() > 0) return std::to_string(id.get<std::uint64_t>());
  if (id.is_number_integer() && id.get<std::int64_t>() > 0) return std::to_string(id.get<std::int64_t>());
  return std::nullopt;
}

void addVariations(scan& s, const nlohmann::json& parentId, const nlohmann::json& parentName,
                   std::vector<nlohmann::json> variations) {
  // A parent named "Shirt" gives "Shirt — Variation"; a parent without a text name gives " —
  // Variation".
  const std::string blankName = (parentName.is_string() ? parentName.get<std::string>() : "") + " — Variation";
  for (auto& v : variations) {
    v["kind"] = "variation";
    v["parent_id"] = parentId;
    v["type"] = "variation";
    const nlohmann::json& name = at(v, "name");
    // Only a text name that trims to nothing is replaced; a missing or non-text name is left as it
    // came.
    if (name.is_string() && unicode::trim(name.get_ref<const std::string&>()).empty()) v["name"] = blankName;
    s.items.push_back(std::move(v));
    // `all` subtracts this count from the item count to report products alone.
    ++s.variations;
  }
}

// Why a connection that reads through a redirect is not right yet: writes are
// never redirected, so every update would fail.
std::string movedReport(const conn& to, const std::string& movedTo) {
  // Two cases: the redirect leads to another store address, so the user is told to change the
  // saved address; otherwise only the API path moved, and the query is cut from the reported
  // target.
  const std::string store = storeAddress(movedTo);
  const std::string writes = " هدایت می‌کند؛ خواندن انجام می‌شود اما به‌روزرسانی‌ها انجام نمی‌شوند. ";
  if (store != to.url)
    return "تست اتصال: فروشگاه درخواست‌ها را به نشانی " + store + writes + "نشانی فروشگاه را در تنظیمات اتصال به " +
           store + " تغییر دهید.";
  return "تست اتصال: فروشگاه درخواست‌های API را به " + movedTo.substr(0, movedTo.find('?')) + writes +
         "تنظیمات هدایت نشانی‌ها را در سایت بررسی کنید.";
}

}  // namespace

std::expected<scan, std::string> catalog(const client& c, const conn& to) {
  // One page for the product listing itself; each variable product adds one more below, so the
  // total is known before any variation read starts.
  ++c.op->pagesTotal;
  auto products = pages(c, to, "products", mode::strict, "محصولات اصلی");
  if (!products) return std::unexpected(products.error());
  c.op->products += static_cast<long long>(products->items.size());
  for (const auto& product : products->items)
    if (isText(at(product, "type"), "variable")) ++c.op->variableLeft, ++c.op->pagesTotal;
  scan s;
  for (auto& product : products->items) {
    product["kind"] = "product";
    product["parent_id"] = 0;
    if (!isText(at(product, "type"), "variable")) {
      s.items.push_back(std::move(product));
      continue;
    }
    // Copied, not referenced, because the product is moved into the list on the next line.
    const nlohmann::json id = at(product, "id"), name = at(product, "name");
    s.items.push_back(std::move(product));
    const auto path = idText(id);
    // A variable product with no usable id stays in the list, but its group counts as skipped and
    // the progress it reserved is taken back.
    if (!path) {
      ++s.skipped;
      --c.op->variableLeft, --c.op->pagesTotal;
      continue;
    }
    // A failed or partial variation read never fails the catalog: the group is counted as skipped
    // and whatever items did arrive are still added.
    auto variations = pages(c, to, "products/" + *path + "/variations", mode::tolerant, "Variation محصول " + *path);
    --c.op->variableLeft;
    if (!variations || !variations->complete) ++s.skipped;
    if (variations) {
      c.op->variations += static_cast<long long>(variations->items.size());
      addVariations(s, id, name, std::move(variations->items));
    }
  }
  return s;
}

namespace woo {

void test(const client& c, const httplib::Request&, httplib::Response& res) {
  auto to = connection(res);
  if (!to) return;
  c.op->pagesTotal = 1;
  // One product per page keeps the check to the smallest read the store allows.
  auto read = getPageWithRetry(c, *to, "products", {{"per_page", "1"}}, "تست اتصال");
  // A stopped operation answers before the read's own outcome is looked at.
  if (answerStop(*c.op, res)) return;
  if (!read) return errj(res, 502, read.error());
  ++c.op->pagesRead;
  // Even a successful read counts as a failure when it came through a redirect.
  if (!read->movedTo.empty()) return errj(res, 502, movedReport(*to, read->movedTo));
  okText(res, {{"ok", true}});
}

void all(const client& c, const httplib::Request&, httplib::Response& res) {
  auto to = connection(res);
  if (!to) return;
  auto s = catalog(c, *to);
  if (answerStop(*c.op, res)) return;
  if (!s) return errj(res, 502, s.error());
  nlohmann::json reply = nlohmann::json::object();
  // For example, 10 products, two of them variable with 3 and 4 variations, give 17 items and a
  // total of 10.
  reply["total"] = static_cast<long long>(s->items.size()) - s->variations;
  reply["variation_groups_skipped"] = s->skipped;
  reply["variations"] = s->variations;
  reply["items"] = std::move(s->items);
  okText(res, reply);
}

}  // namespace woo
