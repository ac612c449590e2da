#pragma once
// The store's whole catalog as one flat list of site items, and the routes
// that read it: "/woo/test" proves the connection, "/woo/all" hands the
// catalog to the page.

#include <expected>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "store/client.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

// The fields of a store item that the app uses (the match, the panel's tables,
// the pushes, and the products the page adds to its list): all that a scan
// asks for and keeps.
extern const std::vector<std::string> siteFields;

struct scan {
  // Site items, each as its JSON text (json::write), which takes a fraction of
  // the memory of a parsed one: each product as the store sent it with "kind"
  // "product" and "parent_id" 0, a variable product followed at once by its
  // variations, each with "kind" and "type" "variation" and its product's "id"
  // in "parent_id".
  std::vector<std::string> items;
  long long variations = 0;  // site items that are variations
  long long skipped = 0;     // variable products whose variation listing failed, whole or in part
  long long invalid = 0;     // store objects left out for want of a usable id (see `pages`)
};

// Reads every product (a strict listing labelled "محصولات اصلی") and, for each
// product whose "type" is "variable", its variations (a tolerant listing of
// "products/<id>/variations" labelled "Variation محصول <id>"), the variation
// listings side by side. With `c.fields`, only `siteFields` are asked for and
// kept. Counts in `c.op` the products, variations and pages read. A variation
// whose "name" is a blank string is named "<product's name> — Variation". A
// variation listing that fails or ends on a failed page is counted in
// `skipped`; the variations read before the failure are kept. Objects
// without a usable id are never listed (`pages`) and are counted in
// `invalid`. Fails with the product listing's error.
std::expected<scan, std::string> catalog(const client& c, const conn& to);

// Scans the store anew (`catalog`) and keeps the catalog read in `c.last`.
std::expected<kept_scan::found, std::string> rescan(const client& c, const conn& to);

namespace woo {

// "/woo/test": one product read (per_page 1, label "تست اتصال") with retries.
// {"ok":true}; 400 with `load`'s message; 502 with the read's message, or,
// when the read succeeded through a redirect, with a message naming the
// address to store instead (writes are never redirected, so they would fail).
void test(const client& c, const httplib::Request& req, httplib::Response& res);

// "/woo/all": a new scan (kept for the match) as {"items","scan" {"at" (when
// the store was read, in milliseconds since 1970)},"total",
// "variation_groups_skipped","variations"}, "total" counting the products,
// plus "without_id", the store objects left out for want of an id, when there
// are any; 400 with `load`'s message; 502 with `catalog`'s message;
// `stoppedStatus` when the user stopped it.
void all(const client& c, const httplib::Request& req, httplib::Response& res);

}  // namespace woo
