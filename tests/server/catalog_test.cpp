/*
 * Tests the catalog scan against a stand store and the "/woo/test" and "/woo/all" routes that
 * expose it. The catalog_scan tests call catalog(c, to) directly and check the listed items, the
 * variation and skipped counts, and the exact requests in stand.log(). The catalog_routes tests
 * save settings, start a running_app wired to the stand with withStore(), and check each reply's
 * status, content type, body and the pauses recorded in `slept`. Faults, holds and logs set on
 * `stand` carry over between cases, so each loop clears them before its next case.
 */
#include "catalog.h"

#include <gtest/gtest.h>

#include <future>

#include "store_routes.h"

using nlohmann::json;
using wcstand::Fault;

namespace {

// The body that the expected 401 error messages quote after "HTTP 401 | " when the saved secret is
// "cs_wrong".
const std::string wrongSecretBody =
    R"({"code":"woocommerce_rest_authentication_error","message":"Consumer secret is invalid.","data":{"status":401}})";

// An empty subclass that gives stand_fixture's members (stand, c, to, addSimple) their own suite
// name.
class catalog_scan : public stand_fixture {};

// Key by key, what the scan makes of a site item.
struct item {
  // Held as json so that an absent key ("<missing>"), an explicit null and a string can all be
  // compared the same way.
  json id, parent, kind, type, name;
};

item seen(const json& j) {
  // An absent key becomes the string "<missing>", so item 1234571 (name omitted) and item 1234572
  // (name null) expect different values.
  auto at = [&](const char* key) { return j.contains(key) ? j[key] : json("<missing>"); };
  return {at("id"), at("parent_id"), at("kind"), at("type"), at("name")};
}

void expectItems(const json& items, const std::vector<item>& want) {
  // ASSERT stops the test on a size mismatch, so the loop below never indexes past the end of
  // `items`.
  ASSERT_EQ(items.size(), want.size()) << items.dump();
  for (size_t i = 0; i < want.size(); ++i) {
    item got = seen(items[i]);
    // Items are numbered from 1 in the trace, and the whole item is dumped so a failure shows
    // every key the scan produced.
    SCOPED_TRACE("item " + std::to_string(i + 1) + ": " + items[i].dump());
    EXPECT_EQ(got.id, want[i].id);
    EXPECT_EQ(got.parent, want[i].parent);
    EXPECT_EQ(got.kind, want[i].kind);
    EXPECT_EQ(got.type, want[i].type);
    EXPECT_EQ(got.name, want[i].name);
  }
}

TEST_F(catalog_scan, lists_each_variable_product_followed_by_its_variations) {
  // The variation names cover a blank one ("  "), an empty one, an omitted one and a null one.
  // Only the two string cases get the parent's name with " — Variation" appended. The omitted name
  // stays absent, and the null name stays null.
  stand.add({.id = 1000, .name = "ساده"});
  stand.add({.id = 1234567,
             .name = "پیراهن <L>",
             .type = "variable",
             .variations = {{.id = 1234568, .name = "  "},
                            {.id = 1234569, .name = "آبی"},
                            {.id = 1234570, .name = ""},
                            {.id = 1234571, .omit = {"name"}},
                            {.id = 1234572, .extra = {{"name", nullptr}}}}});
  stand.add({.id = 1234600, .name = "کفش", .type = "grouped"});
  // The result converts to true on success and holds items, variations and skipped; on failure,
  // error() gives the message.
  auto s = catalog(c, to);
  ASSERT_TRUE(s) << s.error();
  const std::string filled = "پیراهن <L> — Variation";
  // Each variable product is followed at once by its variations, whose parent_id points back to
  // it. The grouped product is listed but not expanded.
  expectItems(s->items, {
                            {1000, 0, "product", "simple", "ساده"},
                            {1234567, 0, "product", "variable", "پیراهن <L>"},
                            {1234568, 1234567, "variation", "variation", filled},
                            {1234569, 1234567, "variation", "variation", "آبی"},
                            {1234570, 1234567, "variation", "variation", filled},
                            {1234571, 1234567, "variation", "variation", "<missing>"},
                            {1234572, 1234567, "variation", "variation", nullptr},
                            {1234600, 0, "product", "grouped", "کفش"},
                        });
  // All five variations count, including those whose name is missing or null.
  EXPECT_EQ(s->variations, 5);
  EXPECT_EQ(s->skipped, 0);
  // items[2] is the first variation; its "price" key comes unchanged from the stand's own item.
  EXPECT_EQ(s->items[2]["price"], "") << "the store's own keys are passed on";
  std::vector<std::string> paths;
  for (const auto& e : stand.log()) paths.push_back(e.path + "?" + e.query);
  // Only the variable product leads to a variations request. Both listings ask for ascending id
  // order, 25 per page, from page 1.
  EXPECT_EQ(paths, (std::vector<std::string>{
                       "/wp-json/wc/v3/products?order=asc&orderby=id&page=1&per_page=25",
                       "/wp-json/wc/v3/products/1234567/variations?order=asc&orderby=id&page=1&per_page=25",
                   }));
}

TEST_F(catalog_scan, counts_every_variation_listing_that_did_not_end_well) {
  // This fault matches the variations listing of any product and answers 500.
  const Fault onVariations{.when = {.path = "products/\\d+/variations"}, .status = 500, .body = "x"};
  struct {
    const char* name;
    std::vector<Fault> faults;
    long long variations;  // of the 30
    long long skipped;
  } cases[] = {
      {"every page read", {}, 30, 0},
      {"the first page failing", {onVariations}, 0, 1},
      {"the second page failing", {{.when = {.path = "products/\\d+/variations", .page = 2}, .status = 500}}, 25, 1},
      {"the first page failing, then recovering", {{.when = onVariations.when, .times = 3, .status = 500}}, 30, 0},
      {"too many pages", {{.when = onVariations.when, .ignorePage = true, .noTotalPages = true}}, 0, 1},
  };
  // Thirty variations take two pages of 25, so a failure on page 2 still leaves the first 25.
  wcstand::Product shirt{.name = "پیراهن", .type = "variable"};
  for (int i = 1; i <= 30; ++i) shirt.variations.push_back({.sku = "S-" + std::to_string(i)});
  stand.add(shirt);
  stand.add({.name = "after"});
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Faults from the previous case are cleared first, or they would stack on the next scan.
    stand.clearFaults();
    for (const auto& f : k.faults) stand.fault(f);
    auto s = catalog(c, to);
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(s->variations, k.variations);
    EXPECT_EQ(s->skipped, k.skipped);
    // Two products plus the variations kept. When page 2 fails, that is 2 + 25 = 27.
    ASSERT_EQ(s->items.size(), size_t(2 + k.variations));
    // The product added after the shirt must still come last, so a failed variation group never
    // stops the scan.
    EXPECT_EQ(s->items.back()["name"], "after") << "the scan went on with the next product";
  }
}

TEST_F(catalog_scan, skips_the_variations_of_a_product_whose_id_names_none) {
  // None of these ids is a positive whole JSON number (-5, 0, 12.5, the string "12", object,
  // array, null, 1e300). For each one, the product is listed with its id as given, but no
  // variations request is made for it.
  const json odd[] = {1e300, -5, 0, 12.5, "12", json::object(), json::array({12}), nullptr};
  for (const auto& id : odd) {
    SCOPED_TRACE(id.dump());
    // The stand and its log are emptied for each id, so products and requests from earlier ids do
    // not leak into the checks.
    stand.clear();
    stand.clearLog();
    stand.add({.id = 800, .name = "عجیب", .type = "variable", .variations = {{.sku = "V"}}, .extra = {{"id", id}}});
    stand.add({.id = 900, .name = "درست", .type = "variable", .variations = {{.id = 901, .name = "W"}}});
    auto s = catalog(c, to);
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(s->skipped, 1);
    EXPECT_EQ(s->variations, 1);
    expectItems(s->items, {{id, 0, "product", "variable", "عجیب"},
                           {900, 0, "product", "variable", "درست"},
                           {901, 900, "variation", "variation", "W"}});
    std::vector<std::string> paths;
    for (const auto& e : stand.log()) paths.push_back(e.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"/wp-json/wc/v3/products", "/wp-json/wc/v3/products/900/variations"}));
  }
}

TEST_F(catalog_scan, fails_when_the_products_cannot_be_read) {
  // Thirty simple products need a second page, which is where the fault is placed.
  addSimple(30);
  stand.fault({.when = {.path = "products", .page = 2}, .status = 503, .body = " busy "});
  auto s = catalog(c, to);
  ASSERT_FALSE(s);
  // A failed product page fails the whole scan, unlike a variations page. The message names page 2
  // and 6 attempts, and the body " busy " appears trimmed.
  EXPECT_EQ(s.error(), "محصولات اصلی صفحه 2 پس از 6 تلاش ناموفق بود: محصولات اصلی صفحه 2: HTTP 503 | busy");
}

class catalog_routes : public store_routes {};

TEST_F(catalog_routes, answer_with_the_scan_or_the_failure) {
  stand.add({.name = "<b>", .sku = "A1"});
  stand.add({.name = "پیراهن", .type = "variable", .variations = {{.sku = "V1"}, {.sku = "V2"}}});
  // The load error with no settings file is what both routes must return, as JSON, with status
  // 400.
  const std::string notLoaded = load().error;
  ASSERT_FALSE(notLoaded.empty());
  struct {
    const char* name;
    std::optional<std::string> secret;  // saved; none: no settings file
    std::string route;
    int status;
    std::string body;  // the whole reply, or for /woo/all a prefix of it
  } cases[] = {
      {"test without settings", std::nullopt, "/woo/test", 400, json::object({{"error", notLoaded}}).dump() + "\n"},
      {"scan without settings", std::nullopt, "/woo/all", 400, json::object({{"error", notLoaded}}).dump() + "\n"},
      {"test", "cs_test", "/woo/test", 200, "{\"ok\":true}\n"},
      {"test refused", "cs_wrong", "/woo/test", 502,
       json::object({{"error", "تست اتصال پس از 6 تلاش ناموفق بود: تست اتصال: HTTP 401 | " + wrongSecretBody}}).dump() +
           "\n"},
      {"scan refused", "cs_wrong", "/woo/all", 502,
       json::object({{"error", "محصولات اصلی صفحه 1 پس از 6 تلاش ناموفق بود: محصولات اصلی صفحه 1: HTTP 401 | " +
                                   wrongSecretBody}})
               .dump() +
           "\n"},
      {"scan", "cs_test", "/woo/all", 200, "{\"items\":[{"},
  };
  running_app server(withStore());
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // The settings file is removed before each case, and saved again only when the case has a
    // secret.
    std::filesystem::remove(cfg());
    if (k.secret) saveSettings(*k.secret);
    stand.clearLog();
    slept.clear();
    auto res = server.client().Post(k.route, "", "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, k.status);
    // Only a successful reply is plain text; refusals and failures are JSON.
    EXPECT_EQ(res->get_header_value("Content-Type"),
              k.status == 200 ? "text/plain; charset=utf-8" : "application/json; charset=utf-8");
    EXPECT_TRUE(res->body.starts_with(k.body)) << res->body;
    // Only a 502 reply, which has gone through the retries, may have slept, and then through all
    // of allPauses.
    EXPECT_EQ(slept, k.status == 502 ? allPauses : std::vector<std::chrono::seconds>{});
    if (k.route == "/woo/test" && k.secret) {
      // A refused test makes 6 requests, matching "6 attempts" in its message; an accepted one
      // makes 1. Both ask for a single product.
      ASSERT_EQ(stand.log().size(), k.status == 502 ? 6u : 1u);
      EXPECT_EQ(stand.log()[0].query, "per_page=1");
    }
    if (k.status != 200 || k.route != "/woo/all") continue;
    auto reply = json::parse(res->body);
    // For the two products, there are 4 items: the simple product, the variable one and its two
    // variations.
    EXPECT_EQ(reply["total"], 2);
    EXPECT_EQ(reply["variations"], 2);
    EXPECT_EQ(reply["variation_groups_skipped"], 0);
    EXPECT_EQ(reply["items"].size(), 4u);
    EXPECT_NE(res->body.find("\"name\":\"\\u003cb\\u003e\""), std::string::npos) << "angle brackets not escaped";
  }
}

TEST_F(catalog_routes, the_connection_test_fails_on_a_redirect_that_writes_would_not_follow) {
  const std::string api = stand.url() + "/wp-json/wc/v3/products";
  const std::string writes = " هدایت می‌کند؛ خواندن انجام می‌شود اما به‌روزرسانی‌ها انجام نمی‌شوند. ";
  struct {
    const char* name;
    std::string stored;
    Fault fault;
    std::string error;
  } cases[] = {
      {"to another address of the store", stand.url() + "/wp-json/old",
       {.when = {.path = "/wp-json/old/.*"}, .status = 301, .headers = {{"Location", api + "?per_page=1"}}},
       "تست اتصال: فروشگاه درخواست‌ها را به نشانی " + stand.url() + writes +
           "نشانی فروشگاه را در تنظیمات اتصال به " + stand.url() + " تغییر دهید."},
      {"within the API", stand.url(),
       {.when = {.path = "products"}, .times = 1, .status = 302, .headers = {{"Location", api + "?per_page=1&l=fa"}}},
       "تست اتصال: فروشگاه درخواست‌های API را به " + api + writes + "تنظیمات هدایت نشانی‌ها را در سایت بررسی کنید."},
  };
  running_app server(withStore());
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    stand.clearFaults();
    stand.fault(k.fault);
    // Each case stores its address directly through save, rather than through the route.
    ASSERT_TRUE(save({k.stored, "ck_test", "cs_test"}));
    auto res = server.client().Post("/woo/test", "", "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 502);
    EXPECT_EQ(json::parse(res->body), (json{{"error", k.error}}));
  }
}

TEST_F(catalog_routes, an_empty_store_is_an_empty_catalog) {
  saveSettings();
  running_app server(withStore());
  // The route answers a GET as well. The empty reply lists its keys in alphabetical order, with
  // all counts 0.
  auto res = server.client().Get("/woo/all");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, "{\"items\":[],\"total\":0,\"variation_groups_skipped\":0,\"variations\":0}\n");
}

TEST_F(catalog_routes, a_held_scan_keeps_only_its_own_request_busy) {
  addSimple(30);
  saveSettings();
  running_app server(withStore());
  // Holding products page 2 stops the scan part-way, after page 1 has been read.
  stand.hold({.path = "products", .page = 2});
  auto scan = std::async(std::launch::async, [&] { return server.client().Get("/woo/all"); });
  // The test waits until the scan is held, so the connection test below runs while the scan is
  // still open.
  ASSERT_TRUE(stand.waitHeld());

  auto test = server.client().Get("/woo/test");
  ASSERT_TRUE(test);
  EXPECT_EQ(test->status, 200);
  // A zero wait must time out, which shows the scan was still blocked while the connection test
  // was answered.
  EXPECT_EQ(scan.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the scan ended while held";

  stand.release();
  auto res = scan.get();
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  // Once released, the scan finishes with all 30 products.
  EXPECT_EQ(json::parse(res->body)["total"], 30);
}

}  // namespace
