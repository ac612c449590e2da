// The store scan against the stand-in: variations after their product, failed
// listings counted, reads side by side, and the "/woo/test" and "/woo/all" routes.
#include "store/scan.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <mutex>

#include "store_routes.h"

using nlohmann::json;
using wcstand::Fault;

namespace {

// The store's refusal body, expected echoed after "HTTP 401 |" in the refused route cases.
const std::string wrongSecretBody =
    R"({"code":"woocommerce_rest_authentication_error","message":"Consumer secret is invalid.","data":{"status":401}})";

class store_scan : public stand_fixture {};

// Key by key, what the scan makes of a site item.
struct item {
  json id, parent, kind, type, name;
};

item seen(const json& j) {
  auto at = [&](const char* key) { return j.contains(key) ? j[key] : json("<missing>"); };
  return {at("id"), at("parent_id"), at("kind"), at("type"), at("name")};
}

// A scan's items, each parsed from its text.
json parsed(const std::vector<std::string>& texts) {
  json out = json::array();
  for (const auto& t : texts) out.push_back(json::parse(t));
  return out;
}

// The query of a scan's listing page `n`, asking for the fields the app uses.
std::string listingQuery(int n) {
  return "_fields=id%2Cname%2Csku%2Ctype%2Cstatus%2Cparent_id%2Cprice%2Cregular_price%2Csale_price%2Cstock_status%2Cmanage_stock%2Cstock_quantity%2Cbackorders%2Cpermalink%2Ccategories%2Cattributes%2Cimages%2Cimage"
         "&order=asc&orderby=id&page=" + std::to_string(n) + "&per_page=25";
}

void expectItems(const json& items, const std::vector<item>& want) {
  ASSERT_EQ(items.size(), want.size()) << items.dump();
  for (size_t i = 0; i < want.size(); ++i) {
    item got = seen(items[i]);
    SCOPED_TRACE("item " + std::to_string(i + 1) + ": " + items[i].dump());
    EXPECT_EQ(got.id, want[i].id);
    EXPECT_EQ(got.parent, want[i].parent);
    EXPECT_EQ(got.kind, want[i].kind);
    EXPECT_EQ(got.type, want[i].type);
    EXPECT_EQ(got.name, want[i].name);
  }
}

// Variations follow their product in the list. Blank or empty variation names are filled from the
// parent as "<parent> — Variation", while a missing or null name is passed on unchanged. The
// grouped product gets no variations request.
TEST_F(store_scan, lists_each_variable_product_followed_by_its_variations) {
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
  auto s = catalog(c, to);
  ASSERT_TRUE(s) << s.error();
  const std::string filled = "پیراهن <L> — Variation";
  expectItems(parsed(s->items), {
                            {1000, 0, "product", "simple", "ساده"},
                            {1234567, 0, "product", "variable", "پیراهن <L>"},
                            {1234568, 1234567, "variation", "variation", filled},
                            {1234569, 1234567, "variation", "variation", "آبی"},
                            {1234570, 1234567, "variation", "variation", filled},
                            {1234571, 1234567, "variation", "variation", "<missing>"},
                            {1234572, 1234567, "variation", "variation", nullptr},
                            {1234600, 0, "product", "grouped", "کفش"},
                        });
  // The count covers all five variations, including those whose names were kept missing or null.
  EXPECT_EQ(s->variations, 5);
  EXPECT_EQ(s->skipped, 0);
  EXPECT_EQ(parsed(s->items)[2]["price"], "") << "the store's own keys are passed on";
  std::vector<std::string> paths;
  for (const auto& e : stand.log()) paths.push_back(e.path + "?" + e.query);
  // Two requests in all: one product page, and one variations page for the single variable
  // product.
  EXPECT_EQ(paths, (std::vector<std::string>{
                       "/wp-json/wc/v3/products?" + listingQuery(1),
                       "/wp-json/wc/v3/products/1234567/variations?" + listingQuery(1),
                   }));
}

// A variable product with 30 variations spans two pages. A failed listing counts as one skipped
// group and keeps only what was read; a page that recovers within the retries counts fully; the
// scan always goes on to the next product.
TEST_F(store_scan, counts_every_variation_listing_that_did_not_end_well) {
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
  wcstand::Product shirt{.name = "پیراهن", .type = "variable"};
  for (int i = 1; i <= 30; ++i) shirt.variations.push_back({.sku = "S-" + std::to_string(i)});
  stand.add(shirt);
  stand.add({.name = "after"});
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    stand.clearFaults();
    for (const auto& f : k.faults) stand.fault(f);
    auto s = catalog(c, to);
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(s->variations, k.variations);
    EXPECT_EQ(s->skipped, k.skipped);
    // The shirt and "after" plus however many variations were kept.
    ASSERT_EQ(s->items.size(), size_t(2 + k.variations));
    EXPECT_EQ(json::parse(s->items.back())["name"], "after") << "the scan went on with the next product";
  }
}

// An object whose id names no item is no product the app could use: it is
// counted, never listed, and its variations are never asked for.
TEST_F(store_scan, leaves_out_a_product_whose_id_names_none) {
  const json odd[] = {1e300, -5, 0, 12.5, "12", json::object(), json::array({12}), nullptr};
  for (const auto& id : odd) {
    SCOPED_TRACE(id.dump());
    stand.clear();
    stand.clearLog();
    stand.add({.id = 800, .name = "عجیب", .type = "variable", .variations = {{.sku = "V"}}, .extra = {{"id", id}}});
    stand.add({.id = 900, .name = "درست", .type = "variable", .variations = {{.id = 901, .name = "W"}}});
    auto s = catalog(c, to);
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(s->invalid, 1);
    EXPECT_EQ(s->skipped, 0);
    EXPECT_EQ(s->variations, 1);
    expectItems(parsed(s->items), {{900, 0, "product", "variable", "درست"},
                           {901, 900, "variation", "variation", "W"}});
    std::vector<std::string> paths;
    for (const auto& e : stand.log()) paths.push_back(e.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"/wp-json/wc/v3/products", "/wp-json/wc/v3/products/900/variations"}));
  }
}

TEST_F(store_scan, fails_when_the_products_cannot_be_read) {
  addSimple(30);
  stand.fault({.when = {.path = "products", .page = 2}, .status = 503, .body = " busy "});
  auto s = catalog(c, to);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error(), "محصولات اصلی صفحه ۲ پس از ۶ تلاش ناموفق بود: محصولات اصلی صفحه ۲: HTTP 503 | busy");
}

// Each seed is scanned one request at a time and then four side by side; items, counts and errors
// must match, and no variable-product work may be left pending.
TEST_F(store_scan, side_by_side_gives_what_one_at_a_time_gives) {
  const Fault onVariations{.when = {.path = "products/\\d+/variations"}, .status = 500, .body = "x"};
  struct {
    const char* name;
    std::function<void(test_store&)> seed;
  } cases[] = {
      {"ties within one second, and variable products",
       [](test_store& t) {
         t.addSimple(40, "P", 1714000000);
         for (int i = 0; i < 6; ++i) {
           wcstand::Product p{.name = "V" + std::to_string(i), .type = "variable", .created = 1714000000};
           // Counts of 3, 13, 23, 33, 43 and 53, so some groups span several pages of 25; names
           // alternate between "" (filled from the parent) and "n".
           for (int v = 0; v < 3 + 10 * i; ++v) p.variations.push_back({.name = v % 2 ? "" : "n", .sku = "v"});
           t.stand.add(p);
         }
         t.addSimple(40, "Q", 1714000000);
       }},
      {"a failing variation group",
       [&](test_store& t) {
         t.addSimple(30);
         t.stand.add({.name = "V", .type = "variable", .variations = {{.sku = "a"}, {.sku = "b"}}});
         t.stand.add({.name = "W", .type = "variable", .variations = {{.sku = "c"}}});
         t.stand.fault({.when = {.path = "products/31/variations"}, .status = 500, .body = "x"});
       }},
      {"every variation group failing", [&](test_store& t) {
         t.addSimple(3);
         t.stand.add({.name = "V", .type = "variable", .variations = {{.sku = "a"}}});
         t.stand.fault(onVariations);
       }},
      {"a store ignoring the page number", [](test_store& t) {
         t.addSimple(80);
         t.stand.fault({.when = {.path = "products"}, .ignorePage = true});
       }},
      {"a variable product with a bad id", [](test_store& t) {
         t.addSimple(30);
         t.stand.add({.id = 800, .name = "عجیب", .type = "variable", .variations = {{.sku = "V"}}, .extra = {{"id", "x"}}});
         t.stand.add({.id = 900, .name = "درست", .type = "variable", .variations = {{.id = 901, .name = "W"}}});
       }},
      {"a failing product page", [](test_store& t) {
         t.addSimple(120);
         t.stand.fault({.when = {.path = "products", .page = 3}, .status = 503, .body = "busy"});
       }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    stand.clear();
    stand.clearFaults();
    k.seed(*this);
    std::vector<std::expected<scan, std::string>> got;
    for (int parallel : {1, 4}) {
      c.parallel = parallel;
      // A fresh operation of the chosen width for each run, so narrowing or stopping from one run
      // cannot carry into the next.
      c.op = std::make_shared<operation>(parallel);
      got.push_back(catalog(c, to));
      EXPECT_EQ(c.op->variableLeft, 0);
    }
    ASSERT_EQ(got[0].has_value(), got[1].has_value());
    if (!got[0]) {
      EXPECT_EQ(got[1].error(), got[0].error());
      continue;
    }
    EXPECT_EQ(got[1]->items, got[0]->items);
    EXPECT_EQ(got[1]->variations, got[0]->variations);
    EXPECT_EQ(got[1]->skipped, got[0]->skipped);
  }
}

// A 429 or 503 on the first page pauses and narrows the operation to one reader. Retry-After in
// seconds sets the pause, capped at 30; when it is absent or a date, the pause is 2 s. A 500
// pauses 2 s but keeps four readers.
TEST_F(store_scan, a_store_asking_to_slow_down_is_read_one_at_a_time) {
  addSimple(200);
  struct {
    const char* name;
    int status;
    std::string retryAfter;  // "" for none
    std::chrono::seconds pause;
    bool narrowed;
  } cases[] = {
      {"429 asking for 3 s", 429, "3", std::chrono::seconds(3), true},
      {"503 asking for more than the longest pause", 503, "120", std::chrono::seconds(30), true},
      {"429 without Retry-After", 429, "", std::chrono::seconds(2), true},
      {"503 asking until a date", 503, "Wed, 21 Oct 2026 07:28:00 GMT", std::chrono::seconds(2), true},
      {"500 with Retry-After", 500, "3", std::chrono::seconds(2), false},
  };
  std::mutex mu;
  int inFlight = 0, most = 0;
  // Wraps the real sender, captured by copy as `live`, to record the most requests in flight at
  // once.
  c.send = [&, live = c.send](const http::request& r) {
    {
      std::lock_guard lock(mu);
      most = std::max(most, ++inFlight);
    }
    auto got = live(r);
    std::lock_guard lock(mu);
    --inFlight;
    return got;
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    stand.clearFaults();
    Fault slowDown{.when = {.path = "products", .page = 1}, .times = 1, .status = k.status, .body = "slow down"};
    if (!k.retryAfter.empty()) slowDown.headers = {{"Retry-After", k.retryAfter}};
    stand.fault(slowDown);
    slept.clear();
    most = 0;
    c.op = std::make_shared<operation>(4);
    auto s = catalog(c, to);
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(s->items.size(), 200u);
    EXPECT_EQ(slept, std::vector<std::chrono::seconds>{k.pause});
    // The narrowing persists on the operation after the scan, so a later read also goes one at a
    // time.
    EXPECT_EQ(c.op->width(), k.narrowed ? 1 : 4);
    if (k.narrowed) {
      EXPECT_EQ(most, 1) << "reads went on side by side";
    }
  }
}

class scan_routes : public store_routes {};

TEST_F(scan_routes, answer_with_the_scan_or_the_failure) {
  stand.add({.name = "<b>", .sku = "A1"});
  stand.add({.name = "پیراهن", .type = "variable", .variations = {{.sku = "V1"}, {.sku = "V2"}}});
  // The error that loading gives with no settings file, expected word for word from both routes.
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
       json::object({{"error", "تست اتصال: HTTP 401 | " + wrongSecretBody}}).dump() + "\n"},
      {"scan refused", "cs_wrong", "/woo/all", 502,
       json::object({{"error", "محصولات اصلی صفحه ۱: HTTP 401 | " + wrongSecretBody}}).dump() + "\n"},
      {"scan", "cs_test", "/woo/all", 200, "{\"items\":[{"},
  };
  running_app server(withStore());
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    std::filesystem::remove(cfg());
    if (k.secret) saveSettings(*k.secret);
    stand.clearLog();
    slept.clear();
    auto res = server.client().Post(k.route, "", "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, k.status);
    // A successful reply is sent as text/plain; an error reply is sent as JSON.
    EXPECT_EQ(res->get_header_value("Content-Type"),
              k.status == 200 ? "text/plain; charset=utf-8" : "application/json; charset=utf-8");
    EXPECT_TRUE(res->body.starts_with(k.body)) << res->body;
    // A refused key is told at once, not after the retries.
    EXPECT_EQ(slept, std::vector<std::chrono::seconds>{});
    // The connection test makes a single request for one item.
    if (k.route == "/woo/test" && k.secret) {
      ASSERT_EQ(stand.log().size(), 1u);
      EXPECT_EQ(stand.log()[0].query, "per_page=1");
    }
    if (k.status != 200 || k.route != "/woo/all") continue;
    auto reply = json::parse(res->body);
    EXPECT_EQ(reply["total"], 2);
    EXPECT_EQ(reply["variations"], 2);
    EXPECT_EQ(reply["variation_groups_skipped"], 0);
    EXPECT_EQ(reply["items"].size(), 4u);
    EXPECT_NE(res->body.find("\"name\":\"\\u003cb\\u003e\""), std::string::npos) << "angle brackets not escaped";
  }
}

// Objects without a usable id are counted as "without_id" and not listed. When page after page
// holds nothing else, the scan stops with a 502 after five such pages; one page of more than 1000
// values is refused as a bad answer.
TEST_F(scan_routes, objects_without_a_usable_id_are_counted_invalid_and_never_listed) {
  std::string idless = "[";
  // A full page of 25 empty objects, none of which has an id.
  for (int i = 0; i < 25; ++i) idless += i ? ",{}" : "{}";
  idless += "]";
  const std::string refused = "محصولات اصلی: فروشگاه در ۵ صفحه کالاهایی بدون شناسهٔ معتبر فرستاد؛ خواندن فهرست متوقف شد.";
  struct Case {
    const char* name;
    std::function<void()> seed;
    int status;
    size_t listed;  // site items in the reply, or pages asked when refused
    int invalid;
  };
  const Case cases[] = {
      {"a few among the products",
       [&] {
         addSimple(3);
         // One product without an id plus six with unusable ids make the 7 counted invalid; the
         // three plain products are the listed ones.
         stand.add({.name = "بی‌شناسه", .omit = {"id"}});
         for (const json& id : {json("12"), json(0), json(-4), json(12.5), json(nullptr), json::object()})
           stand.add({.name = "عجیب", .extra = {{"id", id}}});
       },
       200, 3, 7},
      {"every page full of them, page after page",
       [&] { stand.fault({.when = {.path = "products"}, .status = 200, .body = idless}); }, 502, 5, 0},
      {"one page of 200,000 of them",
       [&] {
         std::string huge = "[{}";
         for (int i = 1; i < 200'000; ++i) huge += ",{}";
         stand.fault({.when = {.path = "products"}, .status = 200, .body = huge + "]"});
       },
       502, 1, 0},
      {"every page full of them, told there are 2000",
       [&] {
         stand.fault({.when = {.path = "products"}, .status = 200, .body = idless, .headers = {{"X-WP-TotalPages", "2000"}}});
       },
       502, 0, 0},
  };
  saveSettings();
  running_app server(withStore());
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    stand.clear();
    stand.clearFaults();
    stand.clearLog();
    k.seed();
    auto res = server.client().Post("/woo/all", "", "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, k.status) << res->body.substr(0, 300);
    const json reply = json::parse(res->body);
    if (k.status == 502 && k.listed == 1) {  // one page: refused as no answer to what was asked
      EXPECT_NE(reply["error"].get<std::string>().find("(json: a list of more than 1000 values)"), std::string::npos)
          << reply["error"];
      // Page 1 is tried six times, its retries included, and no other page is read.
      EXPECT_EQ(pagesAsked(), std::vector<int>(6, 1)) << "page 1 was not tried six times, or others were read";
      continue;
    }
    if (k.status == 502) {
      EXPECT_EQ(reply["error"], refused);
      const size_t asked = pagesAsked().size();
      if (k.listed) {
        EXPECT_EQ(asked, k.listed);
      }
      // The five pages that end it, and at most the eight pages the four readers may be ahead of them.
      EXPECT_LE(asked, 5u + 8u) << "read on long after the pages told nothing";
      continue;
    }
    EXPECT_EQ(reply["items"].size(), k.listed) << reply["items"].dump();
    EXPECT_EQ(reply["total"], k.listed);
    EXPECT_EQ(reply["without_id"], k.invalid);
  }
}

// A redirect fails the connection test because writes would not follow it. The error names where
// the store sends requests, and asks the user either to change the stored address or to check the
// site's redirect settings.
TEST_F(scan_routes, the_connection_test_fails_on_a_redirect_that_writes_would_not_follow) {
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
    // Stores the case's base address with the test key and secret, so the first case's requests go
    // to the redirecting path.
    ASSERT_TRUE(save({k.stored, "ck_test", "cs_test"}));
    auto res = server.client().Post("/woo/test", "", "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 502);
    EXPECT_EQ(json::parse(res->body), (json{{"error", k.error}}));
  }
}

// An empty store answers a GET with zero counts. The scan time must be an integer and is set to 0,
// so the whole body can be compared, with its keys in sorted order.
TEST_F(scan_routes, an_empty_store_is_an_empty_catalog) {
  saveSettings();
  running_app server(withStore());
  auto res = server.client().Get("/woo/all");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  auto reply = json::parse(res->body);
  EXPECT_TRUE(reply["scan"]["at"].is_number_integer()) << res->body;
  reply["scan"]["at"] = 0;
  EXPECT_EQ(reply.dump() + "\n",
            "{\"items\":[],\"scan\":{\"at\":0},\"total\":0,\"variation_groups_skipped\":0,\"variations\":0}\n");
}

// While the scan waits on its held second page, a connection test is still answered and the scan
// stays pending. After release, the scan finishes with all 30 products.
TEST_F(scan_routes, a_held_scan_keeps_only_its_own_request_busy) {
  addSimple(30);
  saveSettings();
  running_app server(withStore());
  stand.hold({.path = "products", .page = 2});
  auto scan = std::async(std::launch::async, [&] { return server.client().Get("/woo/all"); });
  ASSERT_TRUE(stand.waitHeld());

  auto test = server.client().Get("/woo/test");
  ASSERT_TRUE(test);
  EXPECT_EQ(test->status, 200);
  // A zero wait only checks whether the scan is still running, without blocking.
  EXPECT_EQ(scan.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the scan ended while held";

  stand.release();
  auto res = scan.get();
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(json::parse(res->body)["total"], 30);
}

}  // namespace
