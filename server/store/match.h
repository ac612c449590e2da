#pragma once
// Linking the page's products to the store's items by SKU: the match key
// (`normSKU`) and the "/woo/match" route.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "store/client.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

// The SKU match key: white space trimmed at both ends; zero width non-joiner
// and joiner, left-to-right and right-to-left marks and the byte order mark
// removed, Persian and Arabic-Indic digits made ASCII, en dash, em dash and
// minus sign made "-"; trimmed again; then each character lowered by its
// Unicode simple lower-case mapping. Empty means "no SKU".
std::string normSKU(std::string_view sku);

// The posted products of a "/woo/match" body {"products": [...]}, each as the
// start of its match record: "id" as posted (null when missing), "sku", "name",
// "status" as texts and "price", "sitePrice", "discountPrice", "wholesalePrice",
// "consumerPrice", "stock" as numbers (missing or null: "" and 0). Fails with
// the JSON reader's message, a text where a number belongs among them, or a
// "scan_at" that is not an integer; with more than `mostPosted` products,
// with "تطبیق قیمت و موجودی: <count> کالا فرستاده شد؛ ..." before reading any.
// The list is read one product at a time, never held whole.
// The most products one match takes: a large shop's whole price list, with
// room to spare; a body with more is refused before any of them is read.
constexpr size_t mostPosted = 50'000;

struct posting {
  std::vector<nlohmann::json> products;
  // "scan_at": when the store was read for the catalog the page holds (the "at" of a scan or
  // match reply); 0 when it holds none.
  std::int64_t scanAt = 0;
};
std::expected<posting, std::string> readPosted(std::string_view body);

struct matching {
  nlohmann::json items = nlohmann::json::array();  // the match records, in posted order
  long long matched = 0, notFound = 0, noSku = 0;
};

// Gives each posted record its "state" against `siteItems` (a scan's items, as texts):
// "no_sku" for an empty key; "matched", with "woo" holding the site item's
// "id", "parent_id", "kind", "name", "price" and "stock_status" (null when it
// lacks one), when an item has the same key; else "not_found". Of site items
// sharing a key, the last in scan order wins, so a variation wins over its
// product. Site items without a "sku" text are never matched.
matching classify(std::vector<nlohmann::json> posted, const std::vector<std::string>& siteItems);

namespace woo {

// "/woo/match": reads the body (400 with the reader's message), loads the
// settings (400 with `load`'s message), takes the catalog kept from the scan
// the page holds ("scan_at") when it is of the same store and less than 10
// minutes old, or else scans the store (502 with its message; `stoppedStatus`
// when stopped), and answers {"items" (match records), "scan" {"at" (when the
// store was read, in milliseconds since 1970), "reused" (whether a kept scan served)},
// "site_items" (the scan's items), "summary" {"matched","no_sku","not_found",
// "site_total","total","variation_groups_skipped","variations"}}.
void match(const client& c, const httplib::Request& req, httplib::Response& res);

}  // namespace woo
