// Reading chosen items afresh (fresh_read.h), a hundred ids a request, and comparing
// what the store holds with what was expected.
#include "store/fresh_read.h"

#include <algorithm>
#include <tuple>

namespace {

// WooCommerce's largest page, and the most ids one "include" may ask for on it.
constexpr size_t pageMost = 100;

// Gives "" when the key is missing or holds anything but a string, such as a number or null, so
// every held field compares as text.
std::string textOf(const nlohmann::json& item, const char* key) {
  auto v = item.find(key);
  return v != item.end() && v->is_string() ? v->get<std::string>() : "";
}

}  // namespace

std::string collection(const ref& r) {
  // Any parent above 0 marks a variation: parent 42 gives "products/42/variations"; 0 or less
  // gives "products".
  return r.parent > 0 ? "products/" + std::to_string(r.parent) + "/variations" : "products";
}

std::string differences(const held& now, const held& expected, std::string_view expectedWord) {
  const std::tuple<const char*, const std::string*, const std::string*> fields[] = {
      {"قیمت عادی", &now.regular_price, &expected.regular_price},
      {"قیمت حراج", &now.sale_price, &expected.sale_price},
      {"موجودی", &now.stock_status, &expected.stock_status}};
  std::string out;
  // Only the three price and stock fields are compared, never "status", and the parts follow the
  // order of `fields`; the separator goes before every part but the first.
  for (auto [label, store, want] : fields)
    if (*store != *want)
      out += (out.empty() ? "" : "؛ ") + std::string(label) + " در فروشگاه «" + *store + "»، " + std::string(expectedWord) +
             " «" + *want + "»";
  return out;
}

held heldOf(const nlohmann::json& item) {
  return {textOf(item, "regular_price"), textOf(item, "sale_price"), textOf(item, "stock_status"),
          textOf(item, "status")};
}

std::expected<std::map<std::int64_t, held>, std::string> lookup(const client& c, const conn& to,
                                                                const std::vector<ref>& items) {
  // Ids are grouped by collection path, since each product's variations sit under a path of their
  // own. The find keeps each id once per collection, so a repeated ref takes no extra place in a
  // request.
  std::map<std::string, std::vector<std::int64_t>> byCollection;
  for (const auto& r : items) {
    auto& ids = byCollection[collection(r)];
    if (std::find(ids.begin(), ids.end(), r.id) == ids.end()) ids.push_back(r.id);
  }
  std::map<std::int64_t, held> found;
  for (const auto& [path, ids] : byCollection) {
    // With 250 ids in one collection, `from` takes 0, 100 and 200, giving requests of 100, 100 and
    // 50 ids.
    for (size_t from = 0; from < ids.size(); from += pageMost) {
      std::string include;
      for (size_t i = from; i < std::min(ids.size(), from + pageMost); ++i)
        include += (include.empty() ? "" : ",") + std::to_string(ids[i]);
      // "per_page" equals the most ids one "include" carries, so every item a request asks for
      // fits on its one page.
      const query q = {{"_fields", "id,regular_price,sale_price,status,stock_status"},
                       {"include", include},
                       {"per_page", std::to_string(pageMost)}};
      auto page = getPageWithRetry(c, to, path, q, "خواندن کالاها از فروشگاه");
      if (!page) return std::unexpected(page.error());
      for (const auto& item : page->items) {
        auto id = item.find("id");
        // All collections fill the same map; an item without an integer "id" is skipped, and an id
        // read twice keeps its last values.
        if (id != item.end() && id->is_number_integer()) found[id->get<std::int64_t>()] = heldOf(item);
      }
    }
  }
  return found;
}
