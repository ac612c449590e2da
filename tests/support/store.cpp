#include "store.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "collation.h"

namespace wcstand {

using nlohmann::json;

namespace {

// Formats Unix seconds as UTC with no zone suffix, e.g. 0 gives 1970-01-01T00:00:00. The 32-byte
// buffer holds the 19 characters of any four-digit year.
std::string isoDate(int64_t t) {
  std::time_t s = t;
  std::tm tm{};
  gmtime_r(&s, &tm);
  char out[32];
  std::strftime(out, sizeof out, "%Y-%m-%dT%H:%M:%S", &tm);
  return out;
}

// A variable product counts as on sale when any of its variations is. Otherwise both prices must
// be set and the sale price must parse lower: "9.50" against "12" is on sale, while equal prices
// or an empty regular price are not.
bool onSale(const Product& p) {
  if (p.type == "variable") return std::any_of(p.variations.begin(), p.variations.end(), onSale);
  return !p.sale_price.empty() && !p.regular_price.empty() &&
         std::strtod(p.sale_price.c_str(), nullptr) < std::strtod(p.regular_price.c_str(), nullptr);
}

// splitmix64: a cheap, well-spread hash for reordering ties.
uint64_t mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// Returns -1, 0 or 1 on the chosen key; titles compare bytewise. Order::id falls through to the id
// comparison, which is the only order with no ties between distinct items.
int compare(const Product& a, const Product& b, Order order) {
  auto cmp = [](const auto& x, const auto& y) { return x < y ? -1 : y < x ? 1 : 0; };
  switch (order) {
    case Order::date:
      return cmp(a.created, b.created);
    case Order::modified:
      return cmp(a.modified, b.modified);
    case Order::title:
      return cmp(a.name, b.name);
    case Order::id:
      break;
  }
  return cmp(a.id, b.id);
}

// Reads one product or variation. `where` names it in messages, e.g. "product 2 variation 1", and
// the first bad key ends the read with that message.
std::expected<Product, std::string> readProduct(const json& o, const std::string& where) {
  if (!o.is_object()) return std::unexpected(where + ": not an object");
  Product p;
  std::map<std::string, std::string*> texts = {
      {"name", &p.name},
      {"sku", &p.sku},
      {"type", &p.type},
      {"status", &p.status},
      {"regular_price", &p.regular_price},
      {"sale_price", &p.sale_price},
      {"stock_status", &p.stock_status},
  };
  for (const auto& [key, value] : o.items()) {
    auto bad = [&](const char* want) { return std::unexpected(where + ": \"" + key + "\" is not " + want); };
    if (auto t = texts.find(key); t != texts.end()) {
      if (!value.is_string()) return bad("a text");
      *t->second = value.get<std::string>();
    } else if (key == "id") {
      if (!value.is_number_integer()) return bad("an integer");
      p.id = value.get<int64_t>();
    } else if (key == "date_created") {
      std::tm tm{};
      // strptime must consume the whole text, so a trailing zone such as "Z" leaves *end nonzero
      // and is refused. timegm reads the fields as UTC, so the time zone of the machine running
      // the tests never shifts the stored seconds.
      const char* end =
          value.is_string() ? strptime(value.get_ref<const std::string&>().c_str(), "%Y-%m-%dT%H:%M:%S", &tm) : nullptr;
      if (!end || *end) return bad("a date such as 2024-05-01T10:00:00");
      p.created = timegm(&tm);
    } else if (key == "attributes") {
      if (!value.is_array()) return bad("an array");
      p.attributes = value;
    } else if (key == "images" || key == "image") {
      // A variation's single "image" is wrapped in a one-element array so both keys share the loop
      // below. The array check can therefore only fail for "images".
      const json files = key == "image" ? json::array({value}) : value;
      if (!files.is_array()) return bad("an array of files");
      for (const json& file : files) {
        if (!file.is_string()) return bad(key == "image" ? "a file" : "an array of files");
        p.images.push_back({.file = file.get<std::string>()});
      }
    } else if (key == "variations") {
      if (!value.is_array()) return bad("an array");
      for (size_t i = 0; i < value.size(); ++i) {
        // Variations are read by the same rules, so a malformed one fails the whole product with a
        // message giving its position counted from 1.
        auto v = readProduct(value[i], where + " variation " + std::to_string(i + 1));
        if (!v) return std::unexpected(v.error());
        p.variations.push_back(std::move(*v));
      }
    } else {
      // Unknown keys, nulls included, are kept as given and later written over the rendered JSON.
      p.extra[key] = value;
    }
  }
  return p;
}

// The current price: the sale price when it is set and below the regular price, else the regular
// price; for a variable product, the lowest price among its variations.
std::string price(const Product& p) {
  // A variable product scans its variations, skips those with no price and keeps the one whose
  // text parses lowest. Variations at "5", "" and "3.5" give "3.5"; with none priced the answer is
  // "".
  if (p.type != "variable") return onSale(p) ? p.sale_price : p.regular_price;
  std::string low;
  for (const auto& v : p.variations) {
    std::string s = price(v);
    if (!s.empty() && (low.empty() || std::strtod(s.c_str(), nullptr) < std::strtod(low.c_str(), nullptr)))
      low = std::move(s);
  }
  return low;
}

}  // namespace

// Stops at the first product that fails, so a bad catalog yields no products at all. Messages
// count products from 1.
std::expected<std::vector<Product>, std::string> readCatalog(const json& doc) {
  if (!doc.is_array()) return std::unexpected("the catalog is not a JSON array of products");
  std::vector<Product> out;
  for (size_t i = 0; i < doc.size(); ++i) {
    auto p = readProduct(doc[i], "product " + std::to_string(i + 1));
    if (!p) return std::unexpected(p.error());
    out.push_back(std::move(*p));
  }
  return out;
}

void Store::setBase(std::string url) { base_ = std::move(url); }

// Fills unset fields. The id comes from next_, and next_ is pushed past any given id so later
// automatic ids never collide: adding id 50 to an empty store makes the next automatic id 51. An
// unset creation time takes a fresh tick, while a given one moves the clock up to it. Pictures
// draw from the same id counter.
void Store::place(Product& p, int64_t parent) {
  if (p.id == 0) p.id = next_;
  next_ = std::max(next_, p.id + 1);
  if (p.created == 0) p.created = tick();
  clock_ = std::max(clock_, p.created);
  if (p.modified == 0) p.modified = p.created;
  if (parent) parents_[p.id] = parent;
  for (Picture& picture : p.images) {
    if (picture.id == 0) picture.id = next_;
    next_ = std::max(next_, picture.id + 1);
  }
}

// Placing the product before its variations gives it the lower automatic id. When the id replaces
// a stored product, the old variations' parent links are dropped first, so ids the new product
// lacks stop resolving. The returned copy carries the filled-in ids.
Product Store::add(Product p) {
  place(p, 0);
  if (auto old = products_.find(p.id); old != products_.end())
    for (const auto& v : old->second.variations) parents_.erase(v.id);
  for (auto& v : p.variations) place(v, p.id);
  products_[p.id] = p;
  return p;
}

// next_ and the clock keep their values, so ids and times handed out after a clear still rise.
void Store::clear() {
  products_.clear();
  parents_.clear();
}

Product* Store::product(int64_t id) {
  auto it = products_.find(id);
  return it == products_.end() ? nullptr : &it->second;
}

int64_t Store::parentOf(int64_t id) const {
  auto it = parents_.find(id);
  return it == parents_.end() ? 0 : it->second;
}

// A product id removes the product and unlinks its variations. Any other id is looked up as a
// variation through its parent and removed from that product's list. Unknown ids change nothing.
void Store::erase(int64_t id) {
  if (auto it = products_.find(id); it != products_.end()) {
    for (const auto& v : it->second.variations) parents_.erase(v.id);
    products_.erase(it);
  } else if (Product* parent = product(parentOf(id))) {
    std::erase_if(parent->variations, [&](const Product& v) { return v.id == id; });
    parents_.erase(id);
  }
}

// The pointer leads into the map, and for a variation into its product's vector, so adding or
// removing that product's variations invalidates it.
Product* Store::find(int64_t id) {
  if (Product* p = product(id)) return p;
  Product* parent = product(parentOf(id));
  if (!parent) return nullptr;
  for (auto& v : parent->variations)
    if (v.id == id) return &v;
  return nullptr;
}

// A variation counts as trashed when its own status or its product's status is "trash".
bool Store::trashed(const Product& p) const {
  const int64_t parent = parentOf(p.id);
  return p.status == "trash" || (parent && products_.at(parent).status == "trash");
}

// The modification time takes a fresh tick, so a sort by modified puts the trashed product among
// the latest changed.
void Store::trash(Product& p) {
  p.status = "trash";
  p.modified = tick();
  for (auto& v : p.variations) v.status = "trash";
}

Store::Listing Store::list(const Query& q) const {
  std::vector<const Product*> pool;
  // With a parent, only that product's variations are listed. Without one, products are listed,
  // and variations join them only when SKUs are searched.
  if (q.parent) {
    if (auto it = products_.find(*q.parent); it != products_.end())
      for (const auto& v : it->second.variations) pool.push_back(&v);
  } else {
    for (const auto& [id, p] : products_) {
      pool.push_back(&p);
      if (!q.skus.empty())
        for (const auto& v : p.variations) pool.push_back(&v);
    }
  }
  // Status "trash" keeps only trashed items. Any other status first drops trashed items; "any"
  // then keeps the rest, and a named status keeps exact matches.
  std::erase_if(pool, [&](const Product* p) {
    if (q.status == "trash") return !trashed(*p);
    return trashed(*p) || (q.status != "any" && p->status != q.status);
  });
  if (!q.include.empty())
    std::erase_if(pool, [&](const Product* p) {
      return std::find(q.include.begin(), q.include.end(), p->id) == q.include.end();
    });
  if (!q.skus.empty()) {
    std::vector<std::string> keys;
    for (const auto& sku : q.skus) keys.push_back(collationKey(sku));
    std::erase_if(pool, [&](const Product* p) {
      return std::find(keys.begin(), keys.end(), collationKey(p->sku)) == keys.end();
    });
  }
  // The salt depends on the page and page size. Tied items therefore come out in a different order
  // on each page, while the same request always sorts alike.
  const uint64_t salt = mix(uint64_t(q.page) << 32 | uint32_t(q.perPage));
  std::sort(pool.begin(), pool.end(), [&](const Product* a, const Product* b) {
    int c = compare(*a, *b, q.order);
    if (c != 0) return q.ascending ? c < 0 : c > 0;
    return mix(uint64_t(a->id) ^ salt) < mix(uint64_t(b->id) ^ salt);
  });
  Listing out{.total = pool.size()};
  // A page below 1 wraps to a huge size_t and fails this test too. Example: 25 items and perPage
  // 10 give from 20 on page 3, so items 20 to 24; page 4 gives from 30 and an empty page; total
  // stays 25 either way.
  if (size_t(q.page - 1) < pool.size()) {  // so that a huge page number cannot overflow the offset
    const size_t from = size_t(q.page - 1) * size_t(q.perPage);
    if (from < pool.size())
      out.items.assign(pool.begin() + from, pool.begin() + std::min(pool.size(), from + size_t(q.perPage)));
  }
  return out;
}

json Store::picture(const Picture& image, int64_t created) const {
  // The name is the file name without folders or last extension, so "2024/03/tea.jpg" gives "tea".
  // A file with no '/' is taken whole because npos + 1 wraps to 0.
  const std::string file = image.file.substr(image.file.rfind('/') + 1);
  return {{"id", image.id},
          {"date_created", isoDate(created)},
          {"date_created_gmt", isoDate(created)},
          {"date_modified", isoDate(created)},
          {"date_modified_gmt", isoDate(created)},
          {"src", base_ + "/wp-content/uploads/" + image.file},
          {"name", file.substr(0, file.rfind('.'))},
          {"alt", ""}};
}

json Store::render(const Product& p) const {
  const int64_t parent = parentOf(p.id);
  const std::string products = base_ + "/wp-json/wc/v3/products";
  // A variation's self and collection links sit under its product's variations route, a product's
  // under the products route.
  const std::string collection = parent ? products + "/" + std::to_string(parent) + "/variations" : products;
  const std::string current = price(p);
  // WordPress's plain permalinks; a variation's page is its product's, the variation named.
  const std::string page = base_ + "/?p=" + std::to_string(parent ? parent : p.id) +
                           (parent ? "&variation_id=" + std::to_string(p.id) : "");
  nlohmann::json j = {
      {"id", p.id},
      {"name", p.name},
      {"type", parent ? "variation" : p.type},
      {"status", p.status},
      {"date_created", isoDate(p.created)},
      {"date_created_gmt", isoDate(p.created)},
      {"date_modified", isoDate(p.modified)},
      {"date_modified_gmt", isoDate(p.modified)},
      {"description", ""},
      {"permalink", page},
      {"sku", p.sku},
      {"price", current},
      {"regular_price", p.regular_price},
      {"sale_price", p.sale_price},
      {"on_sale", onSale(p)},
      {"purchasable", !current.empty()},
      {"manage_stock", false},
      {"stock_quantity", nullptr},
      {"stock_status", p.stock_status},
      {"attributes", p.attributes},
      {"parent_id", parent},
      {"menu_order", 0},
      {"meta_data", nlohmann::json::array()},
  };
  nlohmann::json links = {
      {"self", {{{"href", collection + "/" + std::to_string(p.id)}}}},
      {"collection", {{{"href", collection}}}},
  };
  // Variations answer a single image (null when they have none) and an up link to their product.
  // Products answer all their pictures, categories and the ids of their variations instead.
  if (parent) {
    j["image"] = p.images.empty() ? json() : picture(p.images.front(), p.created);
    links["up"] = {{{"href", products + "/" + std::to_string(parent)}}};
  } else {
    j["short_description"] = "";
    j["categories"] = nlohmann::json::array();
    j["images"] = nlohmann::json::array();
    for (const auto& image : p.images) j["images"].push_back(picture(image, p.created));
    j["variations"] = nlohmann::json::array();
    for (const auto& v : p.variations) j["variations"].push_back(v.id);
  }
  j["_links"] = std::move(links);
  // Extra keys are written last so they override any computed field. omit runs after them, so a
  // key can be removed even when extra set it.
  for (const auto& [key, value] : p.extra.items()) j[key] = value;
  for (const auto& key : p.omit) j.erase(key);
  return j;
}

nlohmann::json Store::all() const {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& [id, p] : products_) {
    out.push_back(render(p));
    for (const auto& v : p.variations) out.push_back(render(v));
  }
  return out;
}

const Product* Store::first(const std::function<bool(const Product&)>& accepts) const {
  for (const auto& [id, p] : products_) {
    if (accepts(p)) return &p;
    for (const auto& v : p.variations)
      if (accepts(v)) return &v;
  }
  return nullptr;
}

// Compares collation keys rather than raw text, so SKUs the database counts equal collide. Passing
// its own id as self lets an item keep its SKU on update.
int64_t Store::skuHolder(std::string_view sku, int64_t self) const {
  if (sku.empty()) return 0;
  const std::string want = collationKey(sku);
  const Product* holder =
      first([&](const Product& p) { return p.id != self && !trashed(p) && collationKey(p.sku) == want; });
  return holder ? holder->id : 0;
}

bool Store::skuInLookup(std::string_view sku) const {
  const std::string want = collationKey(sku);
  // Unlike skuHolder, this counts trashed items and the asking item itself.
  return !sku.empty() && first([&](const Product& p) { return collationKey(p.sku) == want; });
}

// Tries suffixes from 1 upward and returns the first that no live item holds. With "tea-1" taken,
// "tea" yields "tea-2"; a trashed holder does not block a suffix.
std::string Store::freeSku(const std::string& sku) const {
  for (int n = 1;; ++n) {
    std::string candidate = sku + "-" + std::to_string(n);
    if (!skuHolder(candidate, 0)) return candidate;
  }
}

}  // namespace wcstand
