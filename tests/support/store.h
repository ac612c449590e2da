#pragma once
// The catalog of the WooCommerce stand-in: products and their variations, kept and rendered the
// way WooCommerce's REST API (version 3) keeps and renders them. Not thread-safe: `Stand` locks.

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wcstand {

// A picture of the media library, as a product's or a variation's picture: WordPress keeps it as a
// post of its own (so its id comes from the products' sequence) over a file under
// "/wp-content/uploads/".
struct Picture {
  int64_t id = 0;  // 0: the store gives the next free id
  std::string file{};  // under the uploads folder, e.g. "2024/03/tea.jpg"
};

// A product or, inside a product's `variations`, one of its variations (WooCommerce keeps both as
// products). Prices are texts in the store's currency, "" for none, as WooCommerce holds them.
struct Product {
  int64_t id = 0;  // 0: the store gives the next free id (products and variations share the ids)
  std::string name{};
  std::string sku{};
  std::string type = "simple";  // "simple", "variable", ...; a variation always answers "variation"
  std::string status = "publish";
  std::string regular_price{};
  std::string sale_price{};
  std::string stock_status = "instock";
  int64_t created = 0;   // Unix seconds; 0: the store's clock, one second after the last change
  int64_t modified = 0;  // Unix seconds; 0: as created
  nlohmann::json attributes = nlohmann::json::array();  // a variation's options, as WooCommerce lists them
  std::vector<Product> variations{};
  // A product's pictures, the main one first; a variation answers the first alone as its "image".
  std::vector<Picture> images{};
  nlohmann::json extra = nlohmann::json::object();  // keys set over the item's JSON as given, null included
  std::vector<std::string> omit{};                  // keys left out of the item's JSON
};

// Reads a catalog written as a JSON array of products. Each object may hold "id", "name", "sku",
// "type", "status", "regular_price", "sale_price", "stock_status", "date_created" (UTC, as
// "2024-05-01T10:00:00"), "attributes", "variations" (objects of the same form), "images" (a
// product's pictures, as their files under the uploads folder: ["2024/03/tea.jpg"]) and "image"
// (a variation's picture, one such file); every other key is passed to the item's JSON as given. Returns the products, or a message naming the item
// and key at fault.
std::expected<std::vector<Product>, std::string> readCatalog(const nlohmann::json& doc);

// Same-second ties of the date orders are broken differently on every page, as a database does
// when it sorts by a column that ties; "id" never ties.
enum class Order { date, modified, id, title };

class Store {
 public:
  // The address the item links and "Location" headers are built on, e.g. "http://127.0.0.1:8080".
  void setBase(std::string url);
  const std::string& base() const { return base_; }

  // Adds a product and its variations; returns it with ids and times filled in.
  Product add(Product p);
  void clear();

  // The product or variation with this id; nullptr when there is none.
  Product* find(int64_t id);
  // Removes the product (with its variations) or the variation with this id for good.
  void erase(int64_t id);
  // The id of the product a variation belongs to; 0 for a product or an unknown id.
  int64_t parentOf(int64_t id) const;
  // The product (not a variation) with this id; nullptr when there is none.
  Product* product(int64_t id);

  struct Listing {
    std::vector<const Product*> items{};  // the asked page, possibly empty
    size_t total = 0;                     // items on all pages
  };
  struct Query {
    // This product's variations (none for an unknown product); none: the products.
    std::optional<int64_t> parent{};
    Order order = Order::date;
    bool ascending = false;
    int64_t page = 1;
    int64_t perPage = 10;
    std::vector<int64_t> include{};  // when not empty: only these ids
    // When not empty: only items whose SKU the database counts equal to one of these (see
    // collationKey); without `parent` the variations of every product are searched too, as
    // WooCommerce searches both when asked for a SKU.
    std::vector<std::string> skus{};
    // "any": every status but the trash, as WooCommerce lists by default; "trash", "draft",
    // "publish", ...: that status alone.
    std::string status = "any";
  };
  // One page of the products or variations the query asks for, of the status asked for.
  Listing list(const Query& q) const;

  // Moves a product and its variations to the trash, as WordPress's trash hooks do.
  void trash(Product& p);

  // The item as the REST API answers it.
  nlohmann::json render(const Product& p) const;
  // A picture as the REST API answers it in an item, uploaded with the item at `created`.
  nlohmann::json picture(const Picture& image, int64_t created) const;
  // Every product, each followed by its variations, in id order.
  nlohmann::json all() const;

  // The id of the item other than `self` holding this SKU, compared as the store's database
  // compares (see collationKey); 0 when none does or the SKU is empty. Trashed items hold none, as
  // WooCommerce's uniqueness check leaves them out.
  int64_t skuHolder(std::string_view sku, int64_t self) const;
  // Whether any item, a trashed one included, holds this (non-empty) SKU: WooCommerce's lookup
  // table keeps the rows of trashed products, and a product created over the REST API must claim
  // its SKU there.
  bool skuInLookup(std::string_view sku) const;
  // The SKU WooCommerce would propose instead of a taken one: "sku-1", "sku-2", ...
  std::string freeSku(const std::string& sku) const;

  // Advances the store's clock by one second and returns it.
  int64_t tick() { return ++clock_; }

 private:
  void place(Product& p, int64_t parent);
  bool trashed(const Product& p) const;
  // The first product or variation `accepts`, products in id order, each followed by its variations.
  const Product* first(const std::function<bool(const Product&)>& accepts) const;

  std::string base_;
  std::map<int64_t, Product> products_;
  std::map<int64_t, int64_t> parents_;  // variation id -> product id
  int64_t next_ = 1;
  int64_t clock_ = 1704067200;  // 2024-01-01T00:00:00Z
};

}  // namespace wcstand
