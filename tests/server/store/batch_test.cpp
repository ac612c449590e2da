// Batch writes against the stand-in: each item's own outcome, a hundred a request,
// batches without a whole answer read back and never resent, deleting one product a request.
#include "store/batch.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include "stand_fixture.h"

using nlohmann::json;

namespace {

class batch_writes : public stand_fixture {
 protected:
  // "<method> <path>" of each logged request, with the number of items of a batch.
  std::vector<std::string> requests() const {
    std::vector<std::string> out;
    for (const auto& e : stand.log()) {
      std::string line = e.method + " " + e.path.substr(15);
      if (e.path.ends_with("/batch")) {
        json body = json::parse(e.body);
        for (const char* verb : {"create", "update"})
          if (body.contains(verb)) line += " " + std::string(verb) + "×" + std::to_string(body[verb].size());
      }
      out.push_back(line);
    }
    return out;
  }

  static batch::write price(const wcstand::Product& p, const std::string& regular, int64_t parent = 0) {
    return {{p.id, parent}, {{"regular_price", regular}, {"sale_price", ""}, {"stock_status", "instock"}}};
  }

  // The outcome's error, or "ok".
  static std::vector<std::string> results(const std::vector<batch::outcome>& got) {
    std::vector<std::string> out;
    for (const auto& o : got) out.push_back(o.ok ? "ok" : o.error);
    return out;
  }
};

TEST_F(batch_writes, each_item_keeps_its_own_result_from_the_batch_reply) {
  auto p1 = stand.add({.sku = "P1", .regular_price = "10"});
  auto p2 = stand.add({.sku = "P2", .regular_price = "10"});
  auto p3 = stand.add({.sku = "P3", .regular_price = "10"});
  auto shirt = stand.add({.type = "variable", .variations = {{.sku = "V1", .regular_price = "10"}}});
  const auto& v1 = shirt.variations[0];
  stand.fault({.status = 400,
               .body = R"({"code":"woocommerce_rest_invalid_price","message":"قیمت نامعتبر است.","data":{"status":400}})",
               .item = p2.id});
  wcstand::Product gone{.id = 999999};

  auto got = batch::update(c, to, {price(p1, "11"), price(p2, "12"), price(gone, "13"), price(v1, "14", shirt.id), price(p3, "15")});

  EXPECT_EQ(results(got), (std::vector<std::string>{
                              "ok",
                              "فروشگاه این کالا را نپذیرفت: قیمت نامعتبر است. (woocommerce_rest_invalid_price)",
                              "فروشگاه این کالا را نپذیرفت: Invalid ID. (woocommerce_rest_product_invalid_id)",
                              "ok",
                              "ok",
                          }));
  EXPECT_EQ(requests(), (std::vector<std::string>{"POST products/batch update×4",
                                                  "POST products/" + std::to_string(shirt.id) + "/variations/batch update×1"}));
  const std::pair<int64_t, std::string> prices[] = {{p1.id, "11"}, {p2.id, "10"}, {v1.id, "14"}, {p3.id, "15"}};
  for (const auto& [id, want] : prices) EXPECT_EQ(stand.item(id)["regular_price"], want) << id;
  EXPECT_EQ(got[4].id, p3.id);
  EXPECT_EQ(got[4].item["regular_price"], "15");
}

TEST_F(batch_writes, at_most_100_items_go_in_one_request_and_a_stop_sends_no_further_batch) {
  std::vector<batch::write> items;
  for (int i = 0; i < 230; ++i) items.push_back(price(stand.add({.regular_price = "1"}), "2"));
  struct {
    const char* name;
    int stopAfter;  // batches let through before the stop; -1: none
    std::vector<std::string> requests;
    size_t written;
  } cases[] = {
      {"all", -1, {"POST products/batch update×100", "POST products/batch update×100", "POST products/batch update×30"}, 230},
      {"stopped after the first", 1, {"POST products/batch update×100"}, 100},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    stand.clearLog();
    int asked = 0;
    size_t progress = 0;
    batch::hooks h{.written = [&](size_t more) { progress += more; },
                   .stopped = [&] { return k.stopAfter >= 0 && asked++ >= k.stopAfter; }};
    auto got = batch::update(c, to, items, h);
    // Batches after the first go side by side: their order in the log is the order they arrived.
    auto sent = requests();
    std::sort(sent.begin() + std::min<size_t>(1, sent.size()), sent.end());
    EXPECT_EQ(sent, k.requests);
    EXPECT_EQ(progress, k.written);
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].ok, i < k.written) << i;
      if (i >= k.written) {
        EXPECT_EQ(got[i].error, "پیش از ارسال متوقف شد");
      }
    }
  }
}

TEST_F(batch_writes, batches_after_the_first_go_four_at_once_until_the_store_asks_for_fewer) {
  std::vector<batch::write> items;
  for (int i = 0; i < 500; ++i) items.push_back(price(stand.add({.regular_price = "1"}), "2"));
  std::mutex m;
  std::condition_variable arrived;
  int inFlight = 0, most = 0, batches = 0;
  int busyFirst = 0;  // when 429: the first batch is answered "Too Many Requests" without being applied
  c.send = [&, real = c.send](const http::request& r) -> std::expected<http::reply, std::string> {
    if (!r.url.ends_with("/batch")) return real(r);
    std::unique_lock hold(m);
    if (batches++ == 0) {
      if (busyFirst) {
        http::reply busy;
        busy.status = busyFirst;
        busy.body = R"({"code":"too_many_requests","message":"Slow down."})";
        return busy;
      }
      hold.unlock();
      return real(r);
    }
    most = std::max(most, ++inFlight);
    // The four after the first are held until all of them are in flight; the guard only ends a
    // test whose batches never overlap.
    arrived.notify_all();
    arrived.wait_for(hold, std::chrono::seconds(30), [&] { return most == 4 || busyFirst; });
    hold.unlock();
    auto got = real(r);
    hold.lock();
    --inFlight;
    return got;
  };
  auto got = batch::update(c, to, items);
  EXPECT_EQ(most, 4);
  EXPECT_TRUE(std::all_of(got.begin(), got.end(), [](const batch::outcome& o) { return o.ok; }));

  c.op = std::make_shared<operation>();
  batches = most = 0;
  busyFirst = 429;
  got = batch::update(c, to, items);
  EXPECT_EQ(most, 1) << "narrowed to one batch at a time";
  EXPECT_EQ(c.op->width(), 1);
  EXPECT_TRUE(std::all_of(got.begin() + 100, got.end(), [](const batch::outcome& o) { return o.ok; }));
}

// A fatal error as WordPress answers it: markup in the message, a file of the store's server in the data.
const std::string fatal = R"({"code":"internal_server_error","message":"<p>There has been a critical error on this )"
                          R"(website.</p>","data":{"status":500,"error":{"type":1,"message":"Maximum execution time )"
                          R"(of 2 seconds exceeded","file":"/var/www/html/wp-includes/class-wpdb.php","line":2351}}})";
// Our reply writer escapes "<" and ">".
const std::string fatalSaid =
    R"({"code":"internal_server_error","message":"\u003cp\u003eThere has been a critical error on this website.\u003c/p\u003e"})";

TEST_F(batch_writes, a_batch_without_a_whole_answer_is_read_back_never_resent) {
  auto a = stand.add({.sku = "A", .regular_price = "10"});
  auto b = stand.add({.sku = "B", .regular_price = "10"});
  bool lose = false;  // the store applies the batch, then its reply is lost on the way
  int saved = -1;      // when not -1: the store saves this many items of a batch, then dies with a fatal error
  c.send = [real = c.send, &lose, &saved](const http::request& r) -> std::expected<http::reply, std::string> {
    if (saved >= 0 && r.url.ends_with("/batch")) {
      http::request part = r;
      json body = json::parse(*r.body);
      body["update"].erase(body["update"].begin() + saved, body["update"].end());
      part.body = body.dump();
      real(part);
      http::reply dead;
      dead.status = 500;
      dead.body = fatal;
      return dead;
    }
    auto got = real(r);
    if (lose && r.url.ends_with("/batch")) return std::unexpected("Operation timed out after 180000 milliseconds");
    return got;
  };
  const std::string notApplied = " و خواندن دوباره نشان داد این تغییر در فروشگاه انجام نشده است.";
  const std::string timedOut = "پاسخ فروشگاه نرسید (Operation timed out after 180000 milliseconds)";
  struct {
    const char* name;
    bool lose;
    int saved;
    std::vector<wcstand::Fault> faults;
    std::vector<std::string> results;
    std::vector<std::string> requests;
    std::string price;  // of both items afterwards
  } cases[] = {
      {"timed out after applying", true, -1, {}, {"ok", "ok"}, {"POST products/batch update×2", "GET products"}, "20"},
      {"cut after applying", false, -1, {{.when = {.path = "products/batch"}, .cut = true}}, {"ok", "ok"},
       {"POST products/batch update×2", "GET products"}, "21"},
      {"an HTML page in the store's place", false, -1, {wcstand::htmlBody({.path = "products/batch"})},
       {"پاسخ فروشگاه نرسید (پاسخ HTTP 200 پاسخ این دسته نبود)" + notApplied,
        "پاسخ فروشگاه نرسید (پاسخ HTTP 200 پاسخ این دسته نبود)" + notApplied},
       {"POST products/batch update×2", "GET products"}, "21"},
      {"timed out and unreadable", true, -1, {{.when = {.method = "GET"}, .status = 500, .body = "down"}},
       {timedOut + " و خواندن دوباره هم ناموفق بود (خواندن کالاها از فروشگاه پس از ۶ تلاش ناموفق بود: خواندن کالاها از "
                   "فروشگاه: HTTP 500 | down)؛ این کالا را در فروشگاه بررسی کنید.",
        timedOut + " و خواندن دوباره هم ناموفق بود (خواندن کالاها از فروشگاه پس از ۶ تلاش ناموفق بود: خواندن کالاها از "
                   "فروشگاه: HTTP 500 | down)؛ این کالا را در فروشگاه بررسی کنید."},
       {"POST products/batch update×2", "GET products", "GET products", "GET products", "GET products", "GET products",
        "GET products"},
       "23"},
      {"a server error after saving the first item", false, 1, {},
       {"ok", "فروشگاه به این دسته پاسخ خطا داد" + notApplied + " پاسخ فروشگاه: HTTP 500: " + fatalSaid},
       {"POST products/batch update×1", "GET products"}, "24"},
      {"without batch routes", false, -1, {wcstand::noBatch()}, {"ok", "ok"},
       {"POST products/batch update×2", "PUT products/" + std::to_string(a.id), "PUT products/" + std::to_string(b.id)},
       "25"},
  };
  int n = 20;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    stand.clearFaults();
    for (const auto& f : k.faults) stand.fault(f);
    stand.clearLog();
    lose = k.lose;
    saved = k.saved;
    const std::string sent = std::to_string(n++);
    auto got = batch::update(c, to, {price(a, sent), price(b, sent)});
    EXPECT_EQ(results(got), k.results);
    EXPECT_EQ(requests(), k.requests);
    EXPECT_EQ(stand.item(a.id)["regular_price"], k.price);
    if (got[0].ok) {
      EXPECT_EQ(got[0].item["regular_price"], k.price) << "what the store holds, for the undo";
    }
  }
}

TEST_F(batch_writes, a_refused_batch_fails_its_items_with_the_stores_answer) {
  auto a = stand.add({.sku = "A", .regular_price = "10"});
  stand.permit("read");
  auto got = batch::update(c, to, {price(a, "11")});
  EXPECT_EQ(results(got), std::vector<std::string>{
                              R"(HTTP 401: {"code":"woocommerce_rest_authentication_error","message":"The API key provided )"
                              R"(does not have write permissions."})"});
  EXPECT_EQ(stand.item(a.id)["regular_price"], "10");
}

TEST_F(batch_writes, new_products_whose_reply_never_came_are_reported_for_checking) {
  stand.fault({.when = {.path = "products/batch"}, .cut = true});
  auto got = batch::create(c, to, {{{}, {{"name", "n"}, {"sku", "N1"}, {"status", "draft"}}}});
  EXPECT_EQ(results(got), std::vector<std::string>{"پاسخ فروشگاه نرسید (پاسخ HTTP 200 پاسخ این دسته نبود)؛ معلوم "
                                                   "نیست این کالا ساخته شد یا نه. پیش از تکرار، آن را در فروشگاه بررسی کنید."});
  EXPECT_EQ(requests(), std::vector<std::string>{"POST products/batch create×1"});
}

TEST_F(batch_writes, drafts_are_deleted_for_good_one_request_each) {
  auto draft = stand.add({.sku = "D", .status = "draft"});
  auto got = batch::erase(c, to, {draft.id, 424242});
  EXPECT_EQ(results(got), (std::vector<std::string>{
                              "ok", R"(HTTP 404: {"code":"woocommerce_rest_product_invalid_id","message":"Invalid ID."})"}));
  EXPECT_TRUE(stand.item(draft.id).is_null()) << "not in the trash, where it would keep its SKU";
  EXPECT_EQ(requests(), (std::vector<std::string>{"DELETE products/" + std::to_string(draft.id), "DELETE products/424242"}));
  for (const auto& e : stand.log()) EXPECT_EQ(e.query, "force=true");
}

}  // namespace
