#pragma once
// Reading chosen store items afresh, a hundred a request, just before they are
// written (to see whether the store changed them since the match) and after a
// batch whose reply never came (to see what took effect).

#include <cstdint>
#include <expected>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "store/client.h"

// A store item as a write names it.
struct ref {
  std::int64_t id = 0;
  std::int64_t parent = 0;  // the product of a variation; 0 for a product
};

// Where the item's collection lives: "products", or
// "products/<parent>/variations" for a variation.
std::string collection(const ref& r);

// The price and stock the store holds for one item, as its texts.
struct held {
  std::string regular_price, sale_price, stock_status;
  std::string status;  // "draft", "publish", "trash", ...
  bool operator==(const held&) const = default;
};

// Where the store's price and stock `now` differ from `expected`, in Persian:
// "قیمت عادی در فروشگاه «120»، <expectedWord> «100»", one such part for each
// of the regular price, the sale price and the stock status that differ,
// joined by "؛ "; "" when none does.
std::string differences(const held& now, const held& expected, std::string_view expectedWord);

// The held values of an item object as the store sends it.
held heldOf(const nlohmann::json& item);

// The values each item holds now, by id; an item the store no longer lists is
// absent. Each collection is read with "include" of at most 100 ids and
// "per_page" 100, through `getPageWithRetry` (so with its retries), labelled
// "خواندن کالاها از فروشگاه". Fails with the first read that fails.
std::expected<std::map<std::int64_t, held>, std::string> lookup(const client& c, const conn& to,
                                                                const std::vector<ref>& items);
