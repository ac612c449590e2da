// The writing routes against the stand-in: updates and drafts, the check before
// writing, and what counts as written.
#include "store/push.h"

#include <gtest/gtest.h>

#include "store/push_record.h"
#include "store_routes.h"

using nlohmann::json;
using wcstand::Fault;

namespace {

// Route tests for the writing endpoints, with helpers that post item lists and read back the
// writes the store logged.
class push_routes : public store_routes {
 protected:
  // The reply of `route` to {"items": items}.
  httplib::Result push(running_app& server, const std::string& route, const json& items) {
    // Wraps `items` as {"items": items}, the body both `/woo/update` and `/woo/create-drafts`
    // read.
    return server.client().Post(route, json{{"items", items}}.dump(), "application/json");
  }

  // "<method> <path> <body>" of each logged write, leaving out the batches a store without batch
  // routes refused.
  std::vector<std::string> sent() const {
    // Reads (GET) are dropped, and so are batch attempts the store answered with 404, so only the
    // writes that carried data remain.
    std::vector<std::string> out;
    for (const auto& e : stand.log())
      if (e.method != "GET" && !(e.status == 404 && e.path.ends_with("/batch")))
        out.push_back(e.method + " " + e.path.substr(15) + " " + e.body);
    return out;
  }
};

// An update item for product `wooId` with SKU "K<id>"; prices are whole numbers here and appear as
// strings in the request the store receives.
json updateItem(int64_t wooId, int64_t regular, int64_t sale, const std::string& stock = "instock") {
  return {{"woo_id", wooId}, {"parent_id", 0}, {"kind", "product"}, {"sku", "K" + std::to_string(wooId)},
          {"name", "n"}, {"regular_price", regular}, {"sale_price", sale}, {"stock_status", stock},
          {"local_id", 99}};
}

// With batching refused, each item goes out as its own PUT, and the reply gives per-item details
// with success and failure counts.
TEST_F(push_routes, without_batch_routes_updates_send_one_request_per_item_and_report_each) {
  auto a = stand.add({.name = "a", .sku = "A", .regular_price = "500", .sale_price = "400"});
  auto shirt = stand.add({.name = "پیراهن", .type = "variable", .variations = {{.sku = "V", .regular_price = "70"}}});
  auto refusing = stand.add({.name = "r", .sku = "R", .regular_price = "5"});
  const int64_t v = shirt.variations[0].id;
  const std::string ids = std::to_string(a.id), vs = std::to_string(v), parent = std::to_string(shirt.id);
  const std::string rs = std::to_string(refusing.id);
  // The leading spaces, trailing newline and 400-character message check that the error keeps the
  // whole body and only trims it: `substr(2, size - 3)` drops the two spaces and the newline.
  const std::string refusal = "  {\"code\":\"no\",\"message\":\"" + std::string(400, 'x') + "\"}\n";
  // `noBatch` makes the batch route answer 404, which `sent` leaves out, so each case expects at
  // most one single-item request.
  stand.fault(wcstand::noBatch());
  // Only writes to `refusing` get the 403; every other product is written normally.
  stand.fault({.when = {.method = "PUT", .path = "products/" + rs}, .status = 403, .body = refusal});
  saveSettings();
  running_app server(withStore());

  json variation = updateItem(v, 80, 60, "outofstock");
  variation["kind"] = "variation";
  variation["parent_id"] = shirt.id;
  json variationWithoutParent = updateItem(v, 90, 0);
  variationWithoutParent["kind"] = "variation";
  struct {
    const char* name;
    json item;
    std::string request;  // "" when nothing is sent
    std::string error;    // "" when it succeeds; "*" for any error
  } cases[] = {
      {"sale below regular", updateItem(a.id, 100, 90),
       "PUT products/" + ids + " {\"regular_price\":\"100\",\"sale_price\":\"90\",\"stock_status\":\"instock\"}", ""},
      {"no sale", updateItem(a.id, 100, 0),
       "PUT products/" + ids + " {\"regular_price\":\"100\",\"sale_price\":\"\",\"stock_status\":\"instock\"}", ""},
      {"sale equal to regular", updateItem(a.id, 100, 100),
       "PUT products/" + ids + " {\"regular_price\":\"100\",\"sale_price\":\"\",\"stock_status\":\"instock\"}", ""},
      {"sale above regular", updateItem(a.id, 100, 110),
       "PUT products/" + ids + " {\"regular_price\":\"100\",\"sale_price\":\"\",\"stock_status\":\"instock\"}", ""},
      {"a variation", variation,
       "PUT products/" + parent + "/variations/" + vs +
           " {\"regular_price\":\"80\",\"sale_price\":\"60\",\"stock_status\":\"outofstock\"}",
       ""},
      // The store's product listing does not hold variations, so the check before writing cannot find it.
      {"a variation without its parent", variationWithoutParent, "",
       "این کالا در فروشگاه پیدا نشد (شاید حذف شده است)؛ چیزی نوشته نشد."},
      {"a zero id", updateItem(0, 100, 0), "", "WooCommerce ID صفر است"},
      {"a negative id", updateItem(-4, 100, 0), "", "WooCommerce ID نامعتبر است: -4"},
      {"a refusal keeps the whole body", updateItem(refusing.id, 1, 0),
       "PUT products/" + rs + " {\"regular_price\":\"1\",\"sale_price\":\"\",\"stock_status\":\"instock\"}",
       "HTTP 403: " + refusal.substr(2, refusal.size() - 3)},
      {"a value the store refuses", updateItem(a.id, 100, 0, "soon"),
       "PUT products/" + ids + " {\"regular_price\":\"100\",\"sale_price\":\"\",\"stock_status\":\"soon\"}", "*"},
      {"a negative price, sent as it is", updateItem(a.id, -5, 0),
       "PUT products/" + ids + " {\"regular_price\":\"-5\",\"sale_price\":\"\",\"stock_status\":\"instock\"}", ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Only the log is cleared, so the product's state carries over between cases; each case sends
    // its full set of values, so this does not change what is expected.
    stand.clearLog();
    auto res = push(server, "/woo/update", json::array({k.item}));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(sent(), k.request.empty() ? std::vector<std::string>{} : std::vector{k.request});
    auto reply = json::parse(res->body);
    // Each detail holds the item's SKU and "ok", plus "error" only when it failed.
    json result = {{"ok", k.error.empty()}, {"sku", k.item["sku"]}};
    if (k.error == "*") {
      EXPECT_TRUE(reply["details"][0]["error"].get<std::string>().starts_with("HTTP 400: {\"code\":\"rest_invalid_param\""))
          << reply["details"][0];
      result["error"] = reply["details"][0]["error"];
    } else if (!k.error.empty()) {
      result["error"] = k.error;
    }
    EXPECT_EQ(reply, (json{{"details", {result}}, {"failed", k.error.empty() ? 0 : 1},
                           {"success", k.error.empty() ? 1 : 0}}));
  }
}

// Four items: the first PUT gets a one-time 503 and is reported, not retried; the zero id fails
// unsent; the other two are written. That gives 2 failed, 2 succeeded and 3 requests sent.
TEST_F(push_routes, an_update_changes_the_store_and_goes_on_past_failures) {
  auto a = stand.add({.name = "a", .sku = "A", .regular_price = "500", .sale_price = "400"});
  auto shirt = stand.add({.name = "پیراهن", .type = "variable", .variations = {{.sku = "V", .regular_price = "70"}}});
  const int64_t v = shirt.variations[0].id;
  json variation = updateItem(v, 80, 60, "outofstock");
  variation["kind"] = "variation";
  variation["parent_id"] = shirt.id;
  stand.fault(wcstand::noBatch());
  stand.fault({.when = {.method = "PUT"}, .times = 1, .status = 503, .body = "busy"});  // never retried
  saveSettings();
  running_app server(withStore());
  auto res = push(server, "/woo/update", json::array({updateItem(a.id, 100, 0), updateItem(0, 1, 0),
                                                      updateItem(a.id, 120, 0, "outofstock"), variation}));
  ASSERT_TRUE(res);
  auto reply = json::parse(res->body);
  EXPECT_EQ(reply["failed"], 2);
  EXPECT_EQ(reply["success"], 2);
  EXPECT_EQ(reply["details"][0]["error"], "HTTP 503: busy");
  EXPECT_EQ(sent().size(), 3u);
  json item = stand.item(a.id);
  // The third item's values stand, because the first item's write was refused, so the price is 120
  // and the sale is cleared.
  EXPECT_EQ(item["regular_price"], "120");
  EXPECT_EQ(item["sale_price"], "") << "the sale price was not cleared";
  EXPECT_EQ(item["stock_status"], "outofstock");
  item = stand.item(v);
  EXPECT_EQ(item["regular_price"], "80");
  EXPECT_EQ(item["sale_price"], "60");
  EXPECT_EQ(item["stock_status"], "outofstock");
}

// The store confirms such an item by its id, yet keeps the stock status its quantity gives.
TEST_F(push_routes, what_the_store_did_not_take_is_not_done_and_undo_takes_back_only_what_it_took) {
  // Stock managed by quantity with backorders allowed: the store keeps "onbackorder" whatever
  // status is sent, so the write only partly takes.
  const json byQuantity = {{"manage_stock", true}, {"stock_quantity", 0}, {"backorders", "notify"}};
  auto kept = stand.add({.sku = "Q", .regular_price = "500", .stock_status = "onbackorder", .extra = byQuantity});
  auto plain = stand.add({.sku = "P", .regular_price = "300"});
  saveSettings();
  running_app server(withStore());
  auto res = push(server, "/woo/update", json::array({updateItem(kept.id, 550, 0), updateItem(plain.id, 330, 0)}));
  ASSERT_TRUE(res);
  auto reply = json::parse(res->body);
  // Only `plain` counts as a success; `kept` fails with a partial-write error even though its new
  // price was stored.
  EXPECT_EQ(reply["success"], 1);
  EXPECT_EQ(reply["details"][0]["error"],
            "فروشگاه این تغییر را کامل نگرفت: موجودی این کالا در فروشگاه با تعداد مدیریت می‌شود؛ وضعیت موجودی تغییر نکرد");
  EXPECT_EQ(stand.item(kept.id)["regular_price"], "550");
  EXPECT_EQ(stand.item(kept.id)["stock_status"], "onbackorder");

  auto undone = server.client().Post("/woo/undo", "{}", "application/json");
  ASSERT_TRUE(undone);
  // Undo restores both items: `kept` gets back the price the store did take (500) and keeps its
  // stock status; `plain` goes back to 300.
  EXPECT_EQ(json::parse(undone->body)["success"], 2) << undone->body;
  EXPECT_EQ(stand.item(kept.id)["regular_price"], "500") << "the price the store took is taken back";
  EXPECT_EQ(stand.item(kept.id)["stock_status"], "onbackorder");
  EXPECT_EQ(stand.item(plain.id)["regular_price"], "300");
}

// With "keep_sale", a sale price of 0 no longer clears the store's sale: only the regular price is
// written, and undo restores it to 500 with the sale still 400.
TEST_F(push_routes, an_item_asked_to_keep_the_stores_sale_leaves_it_and_undo_finds_it_unmoved) {
  auto sale = stand.add({.sku = "S", .regular_price = "500", .sale_price = "400"});
  saveSettings();
  running_app server(withStore());
  json item = updateItem(sale.id, 520, 0);
  item["keep_sale"] = true;
  auto res = push(server, "/woo/update", json::array({item}));
  ASSERT_TRUE(res);
  EXPECT_EQ(json::parse(res->body)["success"], 1) << res->body;
  EXPECT_EQ(stand.item(sale.id)["regular_price"], "520");
  EXPECT_EQ(stand.item(sale.id)["sale_price"], "400");

  auto undone = server.client().Post("/woo/undo", "{}", "application/json");
  ASSERT_TRUE(undone);
  EXPECT_EQ(json::parse(undone->body)["success"], 1) << undone->body;
  EXPECT_EQ(stand.item(sale.id)["regular_price"], "500");
  EXPECT_EQ(stand.item(sale.id)["sale_price"], "400");
}

// Without `noBatch`, all four drafts go out in one batch create with status "draft"; a duplicate
// SKU fails only its own entry.
TEST_F(push_routes, drafts_are_created_with_the_draft_status) {
  stand.add({.name = "taken", .sku = "TAKEN"});
  saveSettings();
  running_app server(withStore());
  auto draft = [](std::string sku, int64_t regular, int64_t sale) {
    return json{{"sku", sku}, {"name", "کالای " + sku}, {"regular_price", regular}, {"sale_price", sale},
                {"stock_status", "instock"}, {"local_id", 3}};
  };
  auto res = push(server, "/woo/create-drafts",
                  json::array({draft("N1", 100, 0), draft("N2", 100, 90), draft("N3", 100, 100), draft("taken", 5, 0)}));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  auto reply = json::parse(res->body);
  EXPECT_EQ(reply["failed"], 1);
  EXPECT_EQ(reply["success"], 3);
  EXPECT_EQ(reply["details"][0], (json{{"ok", true}, {"sku", "N1"}}));
  EXPECT_EQ(reply["details"][3],
            (json{{"ok", false}, {"sku", "taken"},
                  {"error", "فروشگاه این کالا را نپذیرفت: Invalid or duplicated SKU. (product_invalid_sku)"}}));
  // Keys appear in alphabetical order, and sale_price is left out when the sale is 0 or not below
  // the regular price (N1 and N3).
  auto body = [](std::string sku, std::string regular, std::string sale) {
    std::string s = "{\"name\":\"کالای " + sku + "\",\"regular_price\":\"" + regular + "\",";
    if (!sale.empty()) s += "\"sale_price\":\"" + sale + "\",";
    return s + "\"sku\":\"" + sku + "\",\"status\":\"draft\",\"stock_status\":\"instock\"}";
  };
  EXPECT_EQ(sent(), std::vector<std::string>{"POST products/batch {\"create\":[" + body("N1", "100", "") + "," +
                                             body("N2", "100", "90") + "," + body("N3", "100", "") + "," +
                                             body("taken", "5", "") + "]}"});
  // Three of the four drafts exist in the store; "taken" was refused.
  int drafts = 0;
  for (const auto& item : stand.items())
    if (item["status"] == "draft") ++drafts;
  EXPECT_EQ(drafts, 3);
}

// The draft's SKU differs from the trashed product's SKU only in letter case, yet the error still
// names that product and its id.
TEST_F(push_routes, a_draft_whose_sku_a_trashed_product_holds_names_that_product) {
  auto gone = stand.add({.name = "دورریخته", .sku = "GONE", .status = "trash"});
  saveSettings();
  running_app server(withStore());
  const json draft = {{"sku", "gone"}, {"name", "نو"}, {"regular_price", 1}, {"stock_status", "instock"}};
  auto res = push(server, "/woo/create-drafts", json::array({draft}));
  ASSERT_TRUE(res);
  EXPECT_EQ(json::parse(res->body)["details"][0]["error"],
            "کالای «دورریخته» (شناسه " + std::to_string(gone.id) +
                ") با همین SKU در زباله‌دان فروشگاه است و SKU را برای خود نگه داشته است؛ آن را در فروشگاه برای همیشه "
                "حذف یا بازیابی کنید و دوباره تلاش کنید.");
}

// A write succeeds only when the store's reply is the written item itself. Each faulty reply to
// PUT and POST must count as a failure and leave the store unchanged.
TEST_F(push_routes, a_write_counts_only_when_the_store_answers_with_the_item) {
  auto a = stand.add({.name = "a", .sku = "A", .regular_price = "500"});
  auto b = stand.add({.name = "b", .sku = "B", .regular_price = "700"});
  saveSettings();
  running_app server(withStore());
  const std::string unconfirmed = "فروشگاه تغییر را تأیید نکرد (پاسخ HTTP ";
  const std::string checkIt = " اطلاعات این کالا نبود)؛ آن را در فروشگاه بررسی کنید.";
  const std::string moved = "فروشگاه درخواست را به نشانی دیگری فرستاد: https://shop.example — نشانی فروشگاه را در "
                            "تنظیمات اتصال به همین نشانی تغییر دهید.";
  const std::string html = wcstand::htmlBody().body;
  const json draft = {{"sku", "N"}, {"name", "n"}, {"regular_price", 1}, {"stock_status", "instock"}};
  struct {
    const char* name;
    Fault reply;  // of the store, to every write
    std::string error;
    // "another item" runs only for updates, because any id in a create reply is a new item and
    // would be taken as confirmation.
    bool drafts = true;  // false: a draft takes any new id, so this confirms it
  } cases[] = {
      {"an HTML page", wcstand::htmlBody(), unconfirmed + "200" + checkIt + " | پاسخ: " + html.substr(0, html.size() - 1)},
      {"an empty body", wcstand::emptyBody(), unconfirmed + "200" + checkIt},
      {"no content", {.status = 204}, unconfirmed + "204" + checkIt},
      {"unrelated JSON", {.status = 200, .body = R"({"ok":true})"}, unconfirmed + "200" + checkIt + R"( | پاسخ: {"ok":true})"},
      {"a list", {.status = 201, .body = "[]"}, unconfirmed + "201" + checkIt + " | پاسخ: []"},
      {"another item", {.status = 200, .body = json{{"id", b.id}}.dump()},
       unconfirmed + "200" + checkIt + " | پاسخ: " + json{{"id", b.id}}.dump(), false},
      {"an id as a text", {.status = 200, .body = json{{"id", std::to_string(a.id)}}.dump()},
       unconfirmed + "200" + checkIt + " | پاسخ: " + json{{"id", std::to_string(a.id)}}.dump()},
      {"a redirect", {.status = 302, .headers = {{"Location", "https://shop.example/wp-json/wc/v3/products"}}}, moved},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    stand.clearFaults();
    stand.fault(wcstand::noBatch());  // single writes; batch replies have their own test
    // The same reply is installed for PUT (updates) and POST (drafts), so both routes meet it in
    // the same case.
    Fault onWrites = k.reply;
    onWrites.when.method = "PUT";
    stand.fault(onWrites);
    onWrites.when.method = "POST";
    stand.fault(onWrites);
    std::vector<httplib::Result> replies;
    replies.push_back(push(server, "/woo/update", json::array({updateItem(a.id, 100, 0)})));
    if (k.drafts) replies.push_back(push(server, "/woo/create-drafts", json::array({draft})));
    for (auto& res : replies) {
      ASSERT_TRUE(res);
      EXPECT_EQ(res->status, 200);
      auto reply = json::parse(res->body);
      EXPECT_EQ(reply["failed"], 1);
      EXPECT_EQ(reply["success"], 0);
      EXPECT_EQ(reply["details"][0]["error"], k.error);
    }
    // The faults answered in the store's place, so the price is untouched and no draft was added
    // beyond the two products.
    EXPECT_EQ(stand.item(a.id)["regular_price"], "500");
    EXPECT_EQ(stand.items().size(), 2u);
  }
  stand.clearFaults();  // the store itself answers with the item written
  auto updated = push(server, "/woo/update", json::array({updateItem(a.id, 100, 0)}));
  // With the faults cleared, the same update and draft are confirmed, so the failures above came
  // from the replies alone.
  EXPECT_EQ(json::parse(updated->body)["success"], 1);
  auto drafted = push(server, "/woo/create-drafts", json::array({draft}));
  EXPECT_EQ(json::parse(drafted->body)["success"], 1);
}

// Each bad body gets a 400 with a JSON error, and a missing settings file gets `load()`'s error;
// nothing may reach the store.
TEST_F(push_routes, a_bad_item_or_missing_settings_send_nothing) {
  json fraction = updateItem(1, 100, 0);
  fraction["regular_price"] = 12.5;
  json exponent = updateItem(1, 100, 0);
  exponent["sale_price"] = 1e3;
  json textId = updateItem(1, 100, 0);
  textId["woo_id"] = "1";
  json numberKind = updateItem(1, 100, 0);
  numberKind["kind"] = 2;
  json draftFraction = {{"sku", "N"}, {"regular_price", 99.9}};
  struct {
    const char* name;
    std::string route;
    std::string body;
    bool settings = true;
  } cases[] = {
      {"a fraction in the regular price", "/woo/update", json{{"items", {updateItem(2, 1, 0), fraction}}}.dump()},
      {"a price written with a fraction", "/woo/update", R"({"items":[{"woo_id":1,"regular_price":100.0}]})"},
      {"a price written with an exponent", "/woo/update", R"({"items":[{"woo_id":1,"regular_price":1e3}]})"},
      {"a sale price written as 1000.0", "/woo/update", json{{"items", {exponent}}}.dump()},
      {"an id as a text", "/woo/update", json{{"items", {textId}}}.dump()},
      {"a kind as a number", "/woo/update", json{{"items", {numberKind}}}.dump()},
      {"an item that is not an object", "/woo/update", R"({"items":[3]})"},
      {"items that are not a list", "/woo/update", R"({"items":"all"})"},
      {"an empty body", "/woo/update", ""},
      {"a draft price with a fraction", "/woo/create-drafts", json{{"items", {draftFraction}}}.dump()},
      {"a draft price beyond 64 bits", "/woo/create-drafts", R"({"items":[{"regular_price":9223372036854775808}]})"},
      {"an empty draft body", "/woo/create-drafts", ""},
      {"updates without settings", "/woo/update", json{{"items", {updateItem(2, 1, 0)}}}.dump(), false},
      {"drafts without settings", "/woo/create-drafts", R"({"items":[{"sku":"N"}]})", false},
  };
  running_app server(withStore());
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // The settings file is removed before each case and written again only when the case has
    // settings.
    std::filesystem::remove(cfg());
    if (k.settings) saveSettings();
    stand.clearLog();
    auto res = server.client().Post(k.route, k.body, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400) << res->body;
    auto error = json::parse(res->body)["error"].get<std::string>();
    // A bad-body error begins with "json" or with the library's "[json.exception" prefix,
    // depending on where parsing failed.
    EXPECT_TRUE(k.settings ? error.starts_with("json") || error.starts_with("[json.exception")
                           : error == load().error)
        << error;
    EXPECT_TRUE(stand.log().empty()) << "something was sent";
  }
}

// An empty list, a missing "items" key or a null list all get an exact reply of zero counts, with
// no request sent.
TEST_F(push_routes, empty_lists_answer_empty_counts) {
  saveSettings();
  running_app server(withStore());
  struct {
    std::string route, body, reply;
  } cases[] = {
      {"/woo/update", R"({"items":[]})", "{\"details\":[],\"failed\":0,\"success\":0}\n"},
      {"/woo/update", "{}", "{\"details\":[],\"failed\":0,\"success\":0}\n"},
      {"/woo/create-drafts", R"({"items":[]})", "{\"details\":[],\"failed\":0,\"success\":0}\n"},
      {"/woo/create-drafts", R"({"items":null})", "{\"details\":[],\"failed\":0,\"success\":0}\n"},
  };
  for (const auto& k : cases) {
    auto res = server.client().Post(k.route, k.body, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200) << k.route << " " << k.body;
    EXPECT_EQ(res->body, k.reply) << k.route << " " << k.body;
  }
  EXPECT_TRUE(stand.log().empty());
}

// With the store stopped, a draft fails in its detail with the connection error and is not retried
// (nothing slept). An update fails the whole request with a 502 after the full set of read
// retries.
TEST_F(push_routes, an_unreachable_store_fails_drafts_with_the_clients_message_and_updates_before_writing) {
  saveSettings();
  stand.stop();
  running_app server(withStore());
  auto res = push(server, "/woo/create-drafts", json::array({{{"sku", "N"}, {"regular_price", 1}}}));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  auto reply = json::parse(res->body);
  EXPECT_EQ(reply["failed"], 1);
  // "onnect" matches the connection error whether or not it starts with a capital.
  EXPECT_NE(reply["details"][0]["error"].get<std::string>().find("onnect"), std::string::npos) << reply;
  EXPECT_TRUE(slept.empty()) << "a write was retried";
  // An update reads its items first, with the retries of every read, and fails before any write.
  res = push(server, "/woo/update", json::array({updateItem(5, 1, 0)}));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 502);
  EXPECT_NE(json::parse(res->body)["error"].get<std::string>().find("onnect"), std::string::npos) << res->body;
  EXPECT_EQ(slept, allPauses);
  // No last-push record is saved when nothing was written, so undo has nothing to take back.
  EXPECT_FALSE(std::filesystem::exists(lastPushFile())) << "a push that wrote nothing was kept";
}

}  // namespace

namespace {

// Items carrying the "site_*" values the review showed are checked against the store first. A
// mismatch marks the item "changed", counts it, and skips the write; an item without these values
// is written unchecked.
TEST_F(push_routes, an_item_the_store_changed_since_the_review_is_skipped_and_reported) {
  auto a = stand.add({.name = "a", .sku = "A", .regular_price = "500", .sale_price = "400"});
  saveSettings();
  running_app server(withStore());
  auto shown = [&](std::string regular, std::string sale, std::string stock) {
    json item = updateItem(a.id, 100, 0);
    item.update({{"site_regular_price", regular}, {"site_sale_price", sale}, {"site_stock_status", stock}});
    return item;
  };
  const std::string changed = "پس از تطبیق در فروشگاه تغییر کرده است و نوشته نشد: ";
  struct {
    const char* name;
    json item;
    std::string error;  // "" when written
  } cases[] = {
      {"as the review showed it", shown("500", "400", "instock"), ""},
      {"an older caller sends no store values", updateItem(a.id, 100, 0), ""},
      {"the regular price changed", shown("450", "400", "instock"), changed + "قیمت عادی در فروشگاه «500»، در بازبینی «450»"},
      {"the sale price and stock changed", shown("500", "", "outofstock"),
       changed + "قیمت حراج در فروشگاه «400»، در بازبینی «»؛ موجودی در فروشگاه «instock»، در بازبینی «outofstock»"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Re-adding the product with the same id restores its review state, which the successful cases
    // overwrite by setting the price to 100.
    stand.add({.id = a.id, .name = "a", .sku = "A", .regular_price = "500", .sale_price = "400"});
    stand.clearLog();
    auto res = push(server, "/woo/update", json::array({k.item}));
    ASSERT_TRUE(res);
    auto reply = json::parse(res->body);
    if (k.error.empty()) {
      EXPECT_EQ(reply, (json{{"details", {{{"ok", true}, {"sku", k.item["sku"]}}}}, {"failed", 0}, {"success", 1}}));
      EXPECT_EQ(stand.item(a.id)["regular_price"], "100");
    } else {
      // The "changed" count and per-item flag appear only when an item was skipped for this
      // reason.
      EXPECT_EQ(reply, (json{{"changed", 1},
                             {"details", {{{"changed", true}, {"error", k.error}, {"ok", false}, {"sku", k.item["sku"]}}}},
                             {"failed", 1},
                             {"success", 0}}));
      EXPECT_EQ(stand.item(a.id)["regular_price"], "500");
      EXPECT_EQ(sent(), std::vector<std::string>{}) << "a changed item was written";
    }
  }
}

}  // namespace
