// The store client against the stand-in: requests, retries and pauses, listings,
// redirects and cut replies. Linux only: through curl's transport and the
// stand-in's HTTPS (OpenSSL); the WinHTTP transport has http_windows_test.
#include "store/client.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "stand_fixture.h"
#include "tls_linux.h"
#include "unicode.h"

using nlohmann::json;
using std::chrono::seconds;
using wcstand::Fault;

namespace {

const std::string api = "/wp-json/wc/v3/";
const std::string wrongSecretBody =
    R"({"code":"woocommerce_rest_authentication_error","message":"Consumer secret is invalid.","data":{"status":401}})";

class store_client : public stand_fixture {};

std::vector<int64_t> idsOf(const std::vector<json>& items) {
  std::vector<int64_t> ids;
  for (const auto& item : items) ids.push_back(item["id"]);
  return ids;
}

TEST_F(store_client, req_sends_credentials_headers_and_a_form_encoded_query) {
  auto got = req(c, to, "GET", {{"search", "a b&c/ü"}, {"per_page", "1"}}, "products");
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(http::header(got->headers, "x-wp-totalpages"), "0");
  auto e = stand.log().at(0);
  EXPECT_EQ(e.method, "GET");
  EXPECT_EQ(e.path, api + "products");
  EXPECT_EQ(e.query, "per_page=1&search=a+b%26c%2F%C3%BC");
  EXPECT_EQ(e.header("Authorization"), "Basic Y2tfdGVzdDpjc190ZXN0");  // ck_test:cs_test
  EXPECT_EQ(e.header("Accept"), "application/json");
  EXPECT_EQ(e.header("Content-Type"), "");
  EXPECT_EQ(e.body, "");
}

TEST_F(store_client, req_sends_a_payload_as_compact_json_and_returns_any_status) {
  auto shirt = stand.add({.name = "پیراهن", .sku = "S1"});
  auto got = req(c, to, "PUT", {}, "products/" + std::to_string(shirt.id),
                 json{{"sale_price", ""}, {"regular_price", "100"}, {"name", "<b>"}});
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(got->status, 200);
  auto e = stand.log().at(0);
  EXPECT_EQ(e.query, "");
  EXPECT_EQ(e.header("Content-Type"), "application/json");
  EXPECT_EQ(e.body, R"({"name":"\u003cb\u003e","regular_price":"100","sale_price":""})");

  auto refused = req(c, to, "POST", {}, "products", json{{"sku", "S1"}});
  ASSERT_TRUE(refused) << refused.error();
  EXPECT_EQ(refused->status, 400);
  EXPECT_NE(refused->body.find("product_invalid_sku"), std::string::npos);
}

TEST_F(store_client, req_fails_with_the_transports_message) {
  stand.stop();  // nothing listens there any more
  auto got = req(c, to, "GET", {}, "products");
  ASSERT_FALSE(got);
  EXPECT_NE(got.error().find("onnect"), std::string::npos) << got.error();
}

TEST(parse_array, reads_lists_of_objects_and_explains_the_rest) {
  const std::string html = "<!DOCTYPE html><html><body>" + std::string(300, 'x') + "</body></html>";
  struct {
    const char* name;
    std::string body;
    size_t items;        // when it parses
    std::string error;   // the whole message, or its start when `excerpt` is set
    std::string excerpt = "";  // the end of the message
  } cases[] = {
      {"list", " \n[{\"id\":1},{\"id\":2}]\n", 2, ""},
      {"empty list", "[]", 0, ""},
      {"null", "null", 0, ""},
      {"empty", "", 0, "L: پاسخ خالی از WooCommerce دریافت شد"},
      {"blank", " \r\n\t\u00a0\u3000", 0, "L: پاسخ خالی از WooCommerce دریافت شد"},
      {"html", "\n" + html, 0, "L: JSON نامعتبر (", ") | پاسخ: " + html.substr(0, 220)},
      {"object", R"({"code":"x"})", 0, "L: JSON نامعتبر (json: expected a list of objects) | پاسخ: {\"code\":\"x\"}"},
      {"number in list", "[{},3]", 0,
       "L: JSON نامعتبر (json: item 2 of the list is not an object) | پاسخ: [{},3]"},
      {"cut short", "[{\"id\":1},", 0, "L: JSON نامعتبر (", ") | پاسخ: [{\"id\":1},"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    auto got = parseArray(k.body, "L");
    if (k.error.empty()) {
      ASSERT_TRUE(got) << got.error();
      EXPECT_EQ(got->size(), k.items);
    } else if (k.excerpt.empty()) {
      ASSERT_FALSE(got);
      EXPECT_EQ(got.error(), k.error);
    } else {
      ASSERT_FALSE(got);
      EXPECT_TRUE(got.error().starts_with(k.error)) << got.error();
      EXPECT_TRUE(got.error().ends_with(k.excerpt)) << got.error();
    }
  }
}

TEST_F(store_client, a_page_read_retries_what_may_pass_later_with_the_pause_schedule) {
  const std::string longBody = "  " + std::string(400, 'e') + "  ";
  const std::string noRoute = R"({"code":"rest_no_route","message":"No route was found","data":{"status":404}})";
  const std::string cannotView = R"({"code":"woocommerce_rest_cannot_view","message":"Sorry","data":{"status":403}})";
  struct {
    const char* name;
    std::vector<Fault> faults;
    std::string secret;
    size_t requests;
    // "" for a success; else the message, after "L پس از ۶ تلاش ناموفق بود: " when all six
    // attempts were made.
    std::string error;
  } cases[] = {
      {"first attempt", {}, "cs_test", 1, ""},
      {"fails once, then recovers", {{.times = 1, .status = 503, .body = "busy"}}, "cs_test", 2, ""},
      {"wrong secret, said by the store: asked once", {}, "cs_wrong", 1, "L: HTTP 401 | " + wrongSecretBody},
      {"no such route, said by WordPress: asked once", {{.status = 404, .body = noRoute}}, "cs_test", 1,
       "L: HTTP 404 | " + noRoute},
      {"no right, said by WooCommerce: asked once", {{.status = 403, .body = cannotView}}, "cs_test", 1,
       "L: HTTP 403 | " + cannotView},
      {"a 403 of some firewall, no store error", {{.status = 403, .body = "Forbidden"}}, "cs_test", 6,
       "L: HTTP 403 | Forbidden"},
      {"a 500 with a store error", {{.status = 500, .body = noRoute}}, "cs_test", 6, "L: HTTP 500 | " + noRoute},
      {"status excerpt", {{.status = 500, .body = longBody}}, "cs_test", 6, "L: HTTP 500 | " + std::string(300, 'e')},
      {"blank 2xx body", {wcstand::emptyBody()}, "cs_test", 6, "L: پاسخ خالی از WooCommerce دریافت شد"},
      {"blank once", {wcstand::emptyBody({}, 1)}, "cs_test", 2, ""},
      {"html once", {wcstand::htmlBody({}, 1)}, "cs_test", 2, ""},
  };
  stand.add({.name = "one"});
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    stand.clearFaults();
    stand.clearLog();
    slept.clear();
    for (const auto& f : k.faults) stand.fault(f);
    conn who = to;
    who.secret = k.secret;
    auto got = getPageWithRetry(c, who, "products", {{"per_page", "1"}}, "L");
    EXPECT_EQ(stand.log().size(), k.requests);
    if (k.error.empty()) {
      ASSERT_TRUE(got) << got.error();
      EXPECT_EQ(got->items.size(), 1u);
      EXPECT_EQ(http::header(got->headers, "X-WP-Total"), "1");
      EXPECT_EQ(slept, std::vector(allPauses.begin(), allPauses.begin() + (k.requests - 1)));
    } else {
      ASSERT_FALSE(got);
      const bool all = k.requests == 6;
      EXPECT_EQ(got.error(), (all ? "L پس از ۶ تلاش ناموفق بود: " : "") + k.error);
      EXPECT_EQ(slept, all ? allPauses : std::vector<std::chrono::seconds>{});
    }
  }
}

TEST_F(store_client, an_html_page_is_retried_and_reported_with_its_start) {
  stand.fault(wcstand::htmlBody());
  auto got = getPageWithRetry(c, to, "products", {}, "L");
  ASSERT_FALSE(got);
  EXPECT_TRUE(got.error().starts_with("L پس از ۶ تلاش ناموفق بود: L: JSON نامعتبر (")) << got.error();
  EXPECT_TRUE(got.error().ends_with(") | پاسخ: <!DOCTYPE html>\n<html lang=\"en-US\"><head><meta charset=\"UTF-8\">"
                                    "<title>Just a moment...</title></head>\n<body><h1>Checking your browser before "
                                    "accessing the site.</h1><p>This process is automatic.</p></body></html>"))
      << got.error();
  EXPECT_EQ(stand.log().size(), 6u);
}

TEST(get_page_with_retry, a_timed_out_attempt_is_followed_by_the_next_after_two_seconds) {
  int calls = 0;
  std::vector<seconds> slept;
  client c{.send = [&](const http::request&) -> std::expected<http::reply, std::string> {
             if (++calls == 1) return std::unexpected("Operation timed out after 180000 milliseconds");
             return http::reply{.status = 200, .body = "[{\"id\":7}]", .headers = {}, .location = "", .cut = {}, .error = ""};
           },
           .sleep = [&](seconds s) { slept.push_back(s); }};
  auto got = getPageWithRetry(c, {"https://shop.example", "ck", "cs"}, "products", {}, "L");
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(idsOf(got->items), std::vector<int64_t>{7});
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(slept, std::vector{seconds(2)});
}

TEST(get_page_with_retry, names_a_cut_reply_and_ends_within_one_time_out_and_the_pauses) {
  using std::chrono::milliseconds;
  const std::string late = "L: پاسخ فروشگاه در زمان مقرر کامل نشد (Operation timed out after 180000 milliseconds)";
  const std::string large = "L: پاسخ فروشگاه از سقف ۳۲ مگابایت بزرگ‌تر بود (Failure writing output to destination)";
  const std::string broken = "L: دریافت پاسخ فروشگاه نیمه‌کاره ماند (Recv failure: Connection reset by peer)";
  struct {
    const char* name;
    http::cut cut;
    std::string error;
    milliseconds took;                   // by an attempt, at most its time-out
    std::vector<milliseconds> timeouts;  // given to the attempts
  } cases[] = {
      {"trickling until each time-out", http::cut::timeout, late, std::chrono::hours(1),
       {milliseconds(180'000), milliseconds(63'000)}},
      {"cut at the cap, at once", http::cut::cap, large, milliseconds(0), std::vector(6, milliseconds(180'000))},
      {"broken off after a minute", http::cut::broken, broken, milliseconds(60'000),
       {milliseconds(180'000), milliseconds(180'000), milliseconds(118'000), milliseconds(48'000)}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const auto start = std::chrono::steady_clock::time_point();
    milliseconds elapsed(0);
    std::vector<milliseconds> timeouts;
    client c{.send = [&](const http::request& r) -> std::expected<http::reply, std::string> {
               timeouts.push_back(r.timeout);
               elapsed += std::min(k.took, r.timeout);
               std::string why = k.error.substr(k.error.find('(') + 1);
               why.pop_back();
               return http::reply{.status = 200, .body = "[{\"id\":", .headers = {}, .location = "", .cut = k.cut, .error = why};
             },
             .sleep = [&](seconds s) { elapsed += s; },
             .now = [&] { return start + elapsed; }};
    auto got = getPageWithRetry(c, {"https://shop.example", "ck", "cs"}, "products", {}, "L");
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), "L پس از " + unicode::persianNumber(static_cast<long long>(timeouts.size())) + " تلاش ناموفق بود: " + k.error);
    EXPECT_EQ(timeouts, k.timeouts);
    EXPECT_LE(elapsed, milliseconds(180'000 + 65'000 + 30'000)) << "the read outlasted its time by more than a pause";
  }
}

TEST_F(store_client, a_reply_that_stalls_is_cut_by_the_time_out_and_named) {
  auto got = readStalled(std::chrono::milliseconds(200));  // the one real wait of these tests
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->body, stalledList.substr(0, stalledAfter));
  EXPECT_EQ(got->cut, http::cut::timeout);
  EXPECT_EQ(incomplete(*got), "پاسخ فروشگاه در زمان مقرر کامل نشد (" + got->error + ")");
  EXPECT_NE(got->error.find("timed out"), std::string::npos) << got->error;
}

TEST_F(store_client, listings_page_through_the_store_in_id_order) {
  struct Case {
    const char* name;
    std::function<void(test_store&)> seed;
    mode m;
    std::vector<int> pages;  // asked, in order
    size_t items;
    bool complete = true;
    std::string error = "";
  };
  auto failing = [](int page) { return Fault{.when = {.path = "products", .page = page}, .status = 500, .body = "x"}; };
  const Case cases[] = {
      {"empty store", [](test_store&) {}, mode::strict, {1}, 0},
      {"24 items: one request", [](test_store& t) { t.addSimple(24); }, mode::strict, {1}, 24},
      {"50 items without the pages header",
       [](test_store& t) {
         t.addSimple(50);
         t.stand.fault({.noTotalPages = true});
       },
       mode::strict, {1, 2, 3}, 50},
      {"50 items with the pages header", [](test_store& t) { t.addSimple(50); }, mode::strict, {1, 2}, 50},
      // Newest first, a tie within one second is broken differently on every
      // page; by id it never ties.
      {"120 products, 60 created in the same second", [](test_store& t) {
         t.addSimple(60, "P");
         t.addSimple(60, "Q", 1714000000);
       },
       mode::strict, {1, 2, 3, 4, 5}, 120},
      {"a store repeating page 1 until its page count", [](test_store& t) {
         t.addSimple(30);
         t.stand.fault({.ignorePage = true});
       },
       mode::strict, {1, 2}, 25},
      {"tolerant, page 2 failing", [&](test_store& t) {
         t.addSimple(50);
         t.stand.fault(failing(2));
       },
       mode::tolerant, {1, 2, 2, 2, 2, 2, 2}, 25, false},
      {"strict, page 2 failing", [&](test_store& t) {
         t.addSimple(50);
         t.stand.fault(failing(2));
       },
       mode::strict, {1, 2, 2, 2, 2, 2, 2}, 0, true, "L صفحه ۲ پس از ۶ تلاش ناموفق بود: L صفحه ۲: HTTP 500 | x"},
  };
  for (const auto& k : cases)
    for (int parallel : {1, 4}) {
      SCOPED_TRACE(std::string(k.name) + ", " + std::to_string(parallel) + " at once");
      stand.clear();
      stand.clearFaults();
      stand.clearLog();
      k.seed(*this);
      c.parallel = parallel;
      auto got = pages(c, to, "products", k.m, "L");
      auto asked = pagesAsked(), want = k.pages;
      if (parallel > 1) std::ranges::sort(asked), std::ranges::sort(want);  // side by side, in any order
      EXPECT_EQ(asked, want);
      for (const auto& e : stand.log())
        EXPECT_EQ(e.query, "order=asc&orderby=id&page=" + e.param("page") + "&per_page=25");
      if (!k.error.empty()) {
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error(), k.error);
        continue;
      }
      ASSERT_TRUE(got) << got.error();
      EXPECT_EQ(got->complete, k.complete);
      auto ids = idsOf(got->items);
      EXPECT_EQ(ids.size(), k.items);
      EXPECT_TRUE(std::ranges::is_sorted(ids));
      EXPECT_EQ(std::set(ids.begin(), ids.end()).size(), ids.size()) << "a product read twice";
    }
}

TEST_F(store_client, a_store_ignoring_the_page_number_fails_after_1001_pages) {
  addSimple(25);
  stand.fault({.ignorePage = true, .noTotalPages = true});
  for (mode m : {mode::strict, mode::tolerant}) {
    stand.clearLog();
    auto got = pages(c, to, "products", m, "L");
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), "L: تعداد صفحات غیرعادی است");
    auto asked = pagesAsked();
    ASSERT_EQ(asked.size(), 1001u);
    EXPECT_EQ(asked.back(), 1001);
  }
}

// The message of a redirect the client does not follow.
std::string movedAway(const std::string& address) {
  return "فروشگاه درخواست را به نشانی دیگری فرستاد: " + address +
         " — نشانی فروشگاه را در تنظیمات اتصال به همین نشانی تغییر دهید.";
}

TEST_F(store_client, reads_follow_redirects_within_the_store_and_writes_none) {
  wcstand::Stand other;
  ASSERT_TRUE(other.start());
  other.add({.name = "moved"});
  const std::string there = other.url() + api + "products?order=asc&orderby=id&page=1&per_page=25";
  const std::string elsewhere = "http://localhost:" + std::to_string(other.port()) + api + "products?page=1";
  const std::string here = stand.url() + api + "products?moved=1";
  struct {
    const char* name;
    std::string method;
    std::vector<Fault> faults;
    size_t requests;  // that reached the store
    int status;       // of the reply; 0 when the request fails
    std::string error = "";
  } cases[] = {
      {"a relative address", "GET", {{.times = 1, .status = 302, .headers = {{"Location", api + "products?x=1"}}}},
       2, 200},
      {"the same store, absolute", "GET", {{.times = 1, .status = 301, .headers = {{"Location", here}}}}, 2, 200},
      {"another port", "GET", {{.status = 301, .headers = {{"Location", there}}}}, 1, 0, movedAway(other.url())},
      {"another host", "GET", {{.status = 301, .headers = {{"Location", elsewhere}}}}, 1, 0,
       movedAway("http://localhost:" + std::to_string(other.port()))},
      {"in circles", "GET", {{.status = 307, .headers = {{"Location", api + "products"}}}}, 6, 0,
       "فروشگاه درخواست را بیش از ۵ بار پیاپی هدایت کرد؛ آخرین نشانی: " + stand.url()},
      {"a write to another port", "PUT", {{.status = 301, .headers = {{"Location", there}}}}, 1, 0,
       movedAway(other.url())},
      {"a write within the store", "PUT", {{.status = 301, .headers = {{"Location", here}}}}, 1, 0,
       movedAway(stand.url())},
      {"a draft", "POST", {{.status = 308, .headers = {{"Location", there}}}}, 1, 0, movedAway(other.url())},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    stand.clearFaults();
    stand.clearLog();
    other.clearLog();
    for (const auto& f : k.faults) stand.fault(f);
    auto got = req(c, to, k.method, {}, "products", k.method == "GET" ? std::nullopt : std::optional(json::object()));
    EXPECT_TRUE(other.log().empty()) << "the credentials went to another port";
    for (const auto& e : stand.log()) EXPECT_EQ(e.header("Authorization"), "Basic Y2tfdGVzdDpjc190ZXN0");
    EXPECT_EQ(stand.log().size(), k.requests);
    if (k.status == 0) {
      ASSERT_FALSE(got);
      EXPECT_EQ(got.error(), k.error);
      continue;
    }
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(got->status, k.status);
  }
}

TEST(redirects, carry_the_credentials_only_to_the_same_origin_or_up_to_https) {
  struct {
    const char* from;
    const char* location;
    std::string error;  // "" when followed
  } cases[] = {
      {"http://shop.example", "https://shop.example/wp-json/wc/v3/products", ""},
      {"http://shop.example:80", "https://SHOP.example:443/wp-json/wc/v3/products", ""},
      {"https://shop.example", "https://shop.example:443/wp-json/wc/v3/products/", ""},
      {"http://shop.example:8080", "http://shop.example:8080/shop/wp-json/wc/v3/products", ""},
      {"http://shop.example:8080", "https://shop.example:8443/wp-json/wc/v3/products", movedAway("https://shop.example:8443")},
      {"http://shop.example:8080", "https://shop.example/wp-json/wc/v3/products", movedAway("https://shop.example")},
      {"http://shop.example", "https://shop.example:8443/wp-json/wc/v3/products", movedAway("https://shop.example:8443")},
      {"https://shop.example", "https://shop.example:444/wp-json/wc/v3/products", movedAway("https://shop.example:444")},
      {"http://shop.example", "http://shop.example:81/wp-json/wc/v3/products", movedAway("http://shop.example:81")},
      {"https://shop.example", "https://www.shop.example/wp-json/wc/v3/products", movedAway("https://www.shop.example")},
      {"https://shop.example", "http://shop.example/wp-json/wc/v3/products",
       "فروشگاه درخواست را به نشانی ناامن http://shop.example فرستاد؛ کلیدهای API روی اتصال رمزنشده فرستاده نمی‌شوند."},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.from) + " -> " + k.location);
    std::vector<http::request> sent;
    client c{.send = [&](const http::request& r) -> std::expected<http::reply, std::string> {
      sent.push_back(r);
      if (sent.size() == 1) return http::reply{.status = 301, .body = "", .headers = {}, .location = k.location, .cut = {}, .error = ""};
      return http::reply{.status = 200, .body = "[]", .headers = {}, .location = "", .cut = {}, .error = ""};
    }};
    auto got = req(c, {k.from, "ck", "cs"}, "GET", {}, "products");
    if (!k.error.empty()) {
      ASSERT_FALSE(got);
      EXPECT_EQ(got.error(), k.error);
      EXPECT_EQ(sent.size(), 1u);
      continue;
    }
    ASSERT_TRUE(got) << got.error();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].url, k.location);
    EXPECT_EQ(sent[1].user, "ck");
    EXPECT_EQ(sent[1].password, "cs");
  }
}

TEST(client_tls, verifies_the_store_certificate) {
  auto cert = wcstand::makeCert();
  ASSERT_TRUE(cert) << cert.error();
  wcstand::Stand secure({.cert = cert->cert.string(), .privateKey = cert->key.string()});
  ASSERT_TRUE(secure.start());
  const conn to{secure.url(), "ck_test", "cs_test"};

  auto refused = req(client{}, to, "GET", {}, "products");
  ASSERT_FALSE(refused) << "a certificate of an unknown authority was accepted";
  EXPECT_NE(refused.error().find("certificate"), std::string::npos) << refused.error();
  EXPECT_TRUE(secure.log().empty());

  auto trusted = req(client{.send = http::curl(cert->ca)}, to, "GET", {}, "products");
  ASSERT_TRUE(trusted) << trusted.error();
  EXPECT_EQ(trusted->status, 200);

  // A plain address sent on to HTTPS on another port is not followed (only
  // port 80 may go up to 443); HTTPS sent back to plain HTTP is not either.
  wcstand::Stand plain;
  ASSERT_TRUE(plain.start());
  plain.fault({.status = 301, .headers = {{"Location", secure.url() + api + "products?page=1"}}});
  secure.clearLog();
  auto upgraded = req(client{.send = http::curl(cert->ca)}, {plain.url(), "ck_test", "cs_test"}, "GET", {}, "products");
  ASSERT_FALSE(upgraded);
  EXPECT_EQ(upgraded.error(), movedAway(secure.url()));
  EXPECT_TRUE(secure.log().empty());

  secure.fault({.status = 302, .headers = {{"Location", plain.url() + api + "products"}}});
  plain.clearLog();
  auto downgraded = req(client{.send = http::curl(cert->ca)}, to, "GET", {}, "products");
  ASSERT_FALSE(downgraded);
  EXPECT_EQ(downgraded.error(), "فروشگاه درخواست را به نشانی ناامن " + plain.url() +
                                    " فرستاد؛ کلیدهای API روی اتصال رمزنشده فرستاده نمی‌شوند.");
  EXPECT_TRUE(plain.log().empty());
}

TEST_F(store_client, a_body_is_read_up_to_32_mib_and_kept_when_cut) {
  constexpr size_t cap = 33'554'432;
  std::string huge(cap + 4096, 'a');
  for (size_t i = 0; i < huge.size(); i += 1000) huge[i] = 'b';  // not one repeated byte
  struct {
    const char* name;
    size_t size;
  } cases[] = {{"at the cap", cap}, {"beyond the cap", cap + 4096}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    stand.clearFaults();
    stand.fault({.status = 200, .body = huge.substr(0, k.size)});
    auto got = req(c, to, "GET", {}, "products");
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(got->status, 200);
    ASSERT_EQ(got->body.size(), cap);
    EXPECT_TRUE(got->body == std::string_view(huge).substr(0, cap)) << "the bytes kept are not the first ones";
    EXPECT_EQ(got->cut, k.size > cap ? http::cut::cap : http::cut::none);
    if (k.size > cap) {
      EXPECT_EQ(incomplete(*got), "پاسخ فروشگاه از سقف ۳۲ مگابایت بزرگ‌تر بود (" + got->error + ")");
    }
  }
}

TEST(pauses_from, reads_five_whole_seconds) {
  using schedule = std::array<seconds, 5>;
  struct {
    const char* text;
    std::optional<schedule> pauses;
  } cases[] = {
      {"0,0,0,0,0", schedule{}},
      {"1,2,3,4,5", schedule{seconds(1), seconds(2), seconds(3), seconds(4), seconds(5)}},
      {"", std::nullopt},
      {"0,0,0,0", std::nullopt},
      {"0,0,0,0,0,0", std::nullopt},
      {"0,0,,0,0", std::nullopt},
      {"0,0,0,0,0,", std::nullopt},
      {"0,-1,0,0,0", std::nullopt},
      {"0, 1,0,0,0", std::nullopt},
      {"0,0.5,0,0,0", std::nullopt},
  };
  for (const auto& k : cases) EXPECT_EQ(pausesFrom(k.text), k.pauses) << k.text;
}

}  // namespace
