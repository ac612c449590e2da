// The SKU match key, and linking posted products to the store's items through "/woo/match".
#include "store/match.h"

#include <gtest/gtest.h>

#include <fstream>

#include "store_routes.h"

using nlohmann::json;

namespace {

// The cases the page's key is checked against too, so the two keys cannot drift apart.
TEST(norm_sku, makes_the_key_of_every_shared_case) {
  // SARVEL_SKU_CASES names the shared case file. Parsing with exceptions off gives a discarded
  // value for bad JSON, so the `contains` check fails instead of the parse throwing.
  std::ifstream file(SARVEL_SKU_CASES);
  ASSERT_TRUE(file) << SARVEL_SKU_CASES;
  json table = json::parse(file, nullptr, false);
  ASSERT_TRUE(table.contains("cases")) << SARVEL_SKU_CASES;
  // An empty case list would let the loop below pass without checking anything.
  ASSERT_FALSE(table["cases"].empty());
  for (const auto& k : table["cases"]) {
    EXPECT_EQ(normSKU(k["sku"].get<std::string>()), k["key"].get<std::string>()) << k["name"].get<std::string>();
  }
}

// What the shared table cannot hold or does not need on the page.
TEST(norm_sku, makes_the_match_key) {
  struct {
    const char* name;
    std::string sku;
    std::string key;
  } cases[] = {
      {"the simple mapping of capital I with dot", "\u0130", "i"},
      {"a byte that is not UTF-8", "A\xff" "B", "a\xff" "b"},
  };
  for (const auto& k : cases) EXPECT_EQ(normSKU(k.sku), k.key) << k.name;
}

class match_route : public store_routes {
 protected:
  // The products as the page posts them.
  static std::string posted(const json& products) { return json{{"products", products}}.dump(); }
};

TEST_F(match_route, classifies_each_posted_product_by_its_sku) {
  // Five store products: a variable product whose single variation shares its SKU, two products
  // whose SKUs differ only in case, one with no price field, and one with an empty SKU that must
  // never be matched.
  auto shirt = stand.add({.name = "پیراهن", .sku = "S1", .type = "variable",
                          .regular_price = "100", .variations = {{.sku = "S1", .regular_price = "90"}}});
  auto older = stand.add({.name = "قدیمی", .sku = "D1"});
  auto newer = stand.add({.name = "جدید", .sku = "d1"});
  auto plain = stand.add({.name = "بدون قیمت", .sku = "AB-12", .stock_status = "outofstock", .omit = {"price"}});
  stand.add({.name = "بدون کد", .sku = ""});
  saveSettings();
  running_app server(withStore());

  // The posted ids cover a number, a text, a missing id, null and an array, and the route must
  // echo each one back unchanged. The last product has no SKU at all.
  const json products = json::array({
      {{"id", 17}, {"sku", "S1"}, {"name", "a"}, {"price", 1000}, {"stock", 1}},
      {{"id", "p-2"}, {"sku", " AB\u2013\u06f1\u06f2 "}, {"sitePrice", 12.5}},
      {{"sku", "D1"}, {"status", "موجود"}},
      {{"id", nullptr}, {"sku", "\u200c "}},
      {{"id", json::array({1, 2})}, {"sku", "missing"}},
      {{"id", 18}},
  });
  auto res = server.client().Post("/woo/match", posted(products), "application/json");
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200) << res->body;
  EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain; charset=utf-8");
  auto reply = json::parse(res->body);

  // `record` is the shape every posted product comes back in: fields the page did not send are
  // filled with empty text or 0.0, plus the match state.
  auto record = [](json id, std::string sku, std::string state) {
    return json{{"id", id}, {"sku", sku}, {"name", ""}, {"price", 0.0}, {"sitePrice", 0.0},
                {"discountPrice", 0.0}, {"wholesalePrice", 0.0}, {"consumerPrice", 0.0},
                {"status", ""}, {"stock", 0.0}, {"state", state}};
  };
  // `woo` is the shape of a store item inside a matched record. Here `manage_stock` is always
  // false, and `price` is passed separately because it is missing or empty on some items.
  auto woo = [](const wcstand::Product& p, int64_t parent, const char* kind, json price) {
    return json{{"id", p.id},         {"parent_id", parent},
                {"kind", kind},       {"name", p.name},
                {"price", price},     {"regular_price", p.regular_price},
                {"sale_price", p.sale_price}, {"stock_status", p.stock_status}, {"manage_stock", false}};
  };
  json want = json::array();
  want.push_back(record(17, "S1", "matched"));
  want.back().update({{"name", "a"}, {"price", 1000}, {"stock", 1}});
  // A variation listed after its product wins the product's SKU.
  want.back()["woo"] = woo(shirt.variations[0], shirt.id, "variation", "90");
  // A variation's name is its parent's name followed by " — Variation".
  want.back()["woo"]["name"] = "پیراهن — Variation";
  // Padded with spaces, using an en dash and non-ASCII digits, this SKU still matches plain's
  // "AB-12". Their match keys must therefore be equal.
  want.push_back(record("p-2", " AB\u2013\u06f1\u06f2 ", "matched"));
  want.back()["sitePrice"] = 12.5;
  want.back()["woo"] = woo(plain, 0, "product", nullptr);  // a key the item lacks is null
  // "D1" matches both "D1" and "d1", since the key ignores case.
  want.push_back(record(nullptr, "D1", "matched"));
  want.back()["status"] = "موجود";
  want.back()["woo"] = woo(newer, 0, "product", "");  // of two products, the later in the scan
  // A zero-width non-joiner plus a space leaves no key, so the record counts as no_sku rather than
  // not_found.
  want.push_back(record(nullptr, "\u200c ", "no_sku"));  // never the item without a SKU
  want.push_back(record(json::array({1, 2}), "missing", "not_found"));
  want.push_back(record(18, "", "no_sku"));
  ASSERT_EQ(reply["items"].size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(reply["items"][i], want[i]) << "record " << i + 1;

  // The counts split the six posted products as 3 matched + 2 no_sku + 1 not_found; variations
  // counts the one variation read from the store.
  EXPECT_EQ(reply["summary"], (json{{"matched", 3}, {"no_sku", 2}, {"not_found", 1}, {"site_total", 5},
                                    {"total", 6}, {"variation_groups_skipped", 0}, {"variations", 1}}));
  auto all = server.client().Get("/woo/all");
  ASSERT_TRUE(all);
  // The reply carries the same item list that /woo/all returns, so the page can show the store's
  // items without a second request.
  EXPECT_EQ(reply["site_items"], json::parse(all->body)["items"]);
  // The two case-variant products are separate store items, so the D1 record picking newer shows
  // that the later one wins.
  EXPECT_NE(older.id, newer.id);
  EXPECT_NE(res->body.find("\"id\":\"p-2\""), std::string::npos) << "a text id is echoed as a text";
}

TEST_F(match_route, refuses_what_it_cannot_read_or_reach) {
  const std::string one = R"({"products":[{"id":1,"sku":"A"}]})";
  // Errors for unreadable bodies are whatever `readPosted` reports, so the expected text follows
  // the reader instead of being copied into the test.
  auto readerMessage = [](const std::string& body) { return readPosted(body).error(); };
  struct {
    const char* name;
    std::string body;
    bool settings;
    bool storeFails;
    int status;
    std::string error;
  } cases[] = {
      {"empty body", "", true, false, 400, readerMessage("")},
      {"not JSON", "{products", true, false, 400, readerMessage("{products")},
      {"a price as a text", R"({"products":[{"sku":"A","price":"1000"}]})", true, false, 400,
       "json: \"price\" must be a number, not a string"},
      {"a SKU as a number", R"({"products":[{"sku":12}]})", true, false, 400, "json: \"sku\" must be a string, not a number"},
      {"products not a list", R"({"products":{}})", true, false, 400, "json: \"products\" must be a list, not an object"},
      {"no settings", one, false, false, 400, ""},
      {"the scan failing", one, true, true, 502,
       "محصولات اصلی صفحه ۱ پس از ۶ تلاش ناموفق بود: محصولات اصلی صفحه ۱: HTTP 500 | down"},
  };
  running_app server(withStore());
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case starts with no settings file and saves one only when the case wants settings.
    // Without it, the expected error is what `load()` reports for the missing file.
    std::filesystem::remove(cfg());
    if (k.settings) saveSettings();
    const std::string error = k.settings ? k.error : load().error;
    stand.clearFaults();
    stand.clearLog();
    // The store answering 500 "down" makes the scan fail, and the route answers 502 with the
    // scan's own message.
    if (k.storeFails) stand.fault({.status = 500, .body = "down"});
    auto res = server.client().Post("/woo/match", k.body, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, k.status);
    EXPECT_EQ(res->body, json::object({{"error", error}}).dump() + "\n");
    // A body refused with 400 must be refused before any store request is made.
    if (k.status == 400) {
      EXPECT_TRUE(stand.log().empty()) << "the store was asked";
    }
  }
}

// Ids 1 and 5 share a key through case, so the later item, 5, is indexed. Items whose sku is null,
// a number or missing are not indexed, so the posted "12" finds nothing.
TEST(classify, indexes_the_last_site_item_of_each_key) {
  const json site = json::parse(R"([
    {"id": 1, "sku": "K", "kind": "product"},
    {"id": 2, "sku": null},
    {"id": 3, "sku": 12},
    {"id": 4, "kind": "product"},
    {"id": 5, "sku": "k", "kind": "variation", "parent_id": 1}
  ])");
  std::vector<std::string> texts;
  // `classify` takes the site items as serialized JSON texts, the form a scan keeps them in.
  for (const auto& item : site) texts.push_back(item.dump());
  auto posted = readPosted(R"({"products":[{"sku":"K"},{"sku":"12"}]})");
  ASSERT_TRUE(posted) << posted.error();
  auto m = classify(posted->products, texts);
  EXPECT_EQ(m.items[0]["woo"]["id"], 5);
  EXPECT_EQ(m.items[1]["state"], "not_found") << "a SKU that is not a text is no SKU";
  EXPECT_EQ(m.matched, 1);
  EXPECT_EQ(m.notFound, 1);
  EXPECT_EQ(m.noSku, 0);
}

}  // namespace

namespace {

TEST_F(match_route, stands_on_the_read_the_page_holds_while_it_is_kept) {
  stand.add({.name = "a", .sku = "A1"});
  saveSettings();
  running_app server(withStore());
  auto all = server.client().Get("/woo/all");
  ASSERT_TRUE(all);
  // `scan.at` is the time of the read the page now holds. `latest` starts there and follows each
  // match's read.
  const int64_t scanned = json::parse(all->body)["scan"]["at"];
  int64_t latest = scanned;
  // Order matters. Step 2 posts 0, so it forces a fresh read, and that read replaces the kept one.
  // Step 3 then posts the first read's time, which no longer matches. Step 4 posts the time of the
  // read step 3 made, which is reused.
  struct {
    const char* name;
    std::function<json()> scanAt;
    bool reused;
  } steps[] = {
      {"the scan the page holds", [&] { return json(scanned); }, true},
      {"no read held", [] { return json(0); }, false},
      {"a read the server no longer keeps", [&] { return json(scanned); }, false},
      {"the read the last match made", [&] { return json(latest); }, true},
  };
  for (const auto& k : steps) {
    SCOPED_TRACE(k.name);
    stand.clearLog();
    // `scan_at` is posted beside the products so the server can tell which read the page is
    // standing on.
    json body = {{"products", json::array({{{"sku", "A1"}}})}, {"scan_at", k.scanAt()}};
    auto res = server.client().Post("/woo/match", body.dump(), "application/json");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    auto reply = json::parse(res->body);
    EXPECT_EQ(reply["scan"]["reused"], k.reused);
    // A reused read must not touch the store at all, so the request log is empty exactly when
    // `reused` is true.
    EXPECT_EQ(stand.log().empty(), k.reused) << "the store was read: " << !stand.log().empty();
    EXPECT_EQ(reply["summary"]["matched"], 1);
    if (k.reused) {
      EXPECT_EQ(reply["scan"]["at"], k.scanAt());
    }
    // Each match's read time is stored so the last step can post the time of the read just made.
    latest = reply["scan"]["at"];
  }
}

}  // namespace
