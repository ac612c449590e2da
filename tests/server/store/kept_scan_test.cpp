// The kept last scan: how long it serves a match, new drafts added, forgotten after a write.
#include "store/kept_scan.h"

#include <gtest/gtest.h>

#include "connection.h"
#include "store/scan.h"

namespace {

using namespace std::chrono_literals;

// The clock is passed in as a lambda over `now`, so each case moves time by assigning to it rather
// than sleeping; the first lookup comes before any keep, so it must find nothing.
TEST(kept_scan, serves_the_same_store_for_ten_minutes) {
  kept_scan::clock::time_point now{};
  kept_scan last([&] { return now; });
  const conn shop{"https://shop.example", "ck_1", "cs_1"};
  auto s = std::make_shared<const scan>(scan{.items = {R"({"id":1})"}});
  EXPECT_FALSE(last.of(shop)) << "nothing kept yet";
  last.keep(shop, s);
  struct {
    const char* name;
    conn to;
    std::chrono::seconds later;
    bool served;
  } cases[] = {
      {"at once", shop, 0s, true},
      {"a moment before ten minutes", shop, 599s, true},
      {"ten minutes on", shop, 600s, false},
      {"another secret of the same key", {shop.url, shop.key, "cs_2"}, 0s, true},
      {"another key", {shop.url, "ck_2", shop.secret}, 0s, false},
      {"another address", {"https://other.example", shop.key, shop.secret}, 0s, false},
  };
  // Each case sets `now` from the keep time `at`, not from the previous case, so 599s is still
  // served while 600s is not. A served scan must report `at` as the time it was kept, not the time
  // it was looked up. A different secret under the same address and key still finds the scan, but
  // a change to either the key or the address does not.
  const auto at = now;
  for (const auto& k : cases) {
    now = at + k.later;
    auto found = last.of(k.to);
    EXPECT_EQ(found.has_value(), k.served) << k.name;
    if (found) {
      EXPECT_EQ(found->at, at) << k.name;
    }
  }
}

TEST(kept_scan, adds_created_products_and_forgets_after_a_write) {
  kept_scan last;
  const conn shop{"https://shop.example", "ck_1", "cs_1"};
  // Before any keep there is no scan to add to, so remembering a product leaves `of` empty.
  last.remember({{{"id", 9}}});
  EXPECT_FALSE(last.of(shop)) << "nothing to add to";
  last.keep(shop, std::make_shared<const scan>(scan{.items = {R"({"id":1})"}, .variations = 0}));
  // Once a scan is kept, the remembered product is added after its items. It gains
  // "kind":"product" and "parent_id":0, keeps name, sku and status, and drops the description, as
  // the expected text shows.
  last.remember({{{"id", 9}, {"name", "تازه"}, {"sku", "N1"}, {"status", "draft"}, {"description", "long"}}});
  auto found = last.of(shop);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->items->items, (std::vector<std::string>{
                                     R"({"id":1})",
                                     R"({"id":9,"kind":"product","name":"تازه","parent_id":0,"sku":"N1","status":"draft"})"}));
  // After `forget` nothing is served, so the next match has to read the store again.
  last.forget();
  EXPECT_FALSE(last.of(shop));
}

}  // namespace
