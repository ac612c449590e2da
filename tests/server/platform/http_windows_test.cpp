// The WinHTTP transport against the stand-in: what it sends, what it hands
// back, and the redirect targets it resolves by hand. (The store client's own
// rules are tested through store/client_linux_test on Linux; they are the same code.)
#include <gtest/gtest.h>

#include "platform/location_windows.h"
#include "stand_fixture.h"

using nlohmann::json;

namespace {

const std::string api = "/wp-json/wc/v3/";

class http_windows : public stand_fixture {};

TEST_F(http_windows, sends_credentials_headers_query_and_payload) {
  struct {
    const char* name;
    std::string method;
    std::optional<json> payload;
    std::string contentType, body;
  } cases[] = {
      {"a read", "GET", std::nullopt, "", ""},
      {"a write", "PUT", json{{"regular_price", "100"}, {"name", "پیراهن <b>"}}, "application/json",
       R"({"name":"پیراهن \u003cb\u003e","regular_price":"100"})"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    stand.clearLog();
    auto got = req(c, to, k.method, {{"search", "a b&c/ü"}, {"per_page", "1"}}, "products", k.payload);
    ASSERT_TRUE(got) << got.error();
    auto e = stand.log().at(0);
    EXPECT_EQ(e.method, k.method);
    EXPECT_EQ(e.path, api + "products");
    EXPECT_EQ(e.query, "per_page=1&search=a+b%26c%2F%C3%BC");
    EXPECT_EQ(e.header("Authorization"), "Basic Y2tfdGVzdDpjc190ZXN0");  // ck_test:cs_test
    EXPECT_EQ(e.header("Accept"), "application/json");
    EXPECT_EQ(e.header("Content-Type"), k.contentType);
    EXPECT_EQ(e.body, k.body);
  }
}

TEST_F(http_windows, hands_back_any_status_with_its_headers_and_body) {
  stand.fault({.status = 401, .body = "{\"code\":\"no\"}", .headers = {{"X-WP-TotalPages", "7"}}});
  auto got = req(c, to, "GET", {}, "products");
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(got->status, 401);
  EXPECT_EQ(got->body, "{\"code\":\"no\"}");
  EXPECT_EQ(http::header(got->headers, "x-wp-totalpages"), "7");
  EXPECT_EQ(got->location, "");
}

TEST_F(http_windows, fails_with_the_systems_message_when_nothing_answers) {
  stand.stop();
  auto got = req(c, to, "GET", {}, "products");
  ASSERT_FALSE(got);
  EXPECT_FALSE(got.error().empty());
}

TEST_F(http_windows, follows_a_relative_redirect_on_the_same_store) {
  stand.fault({.times = 1, .status = 302, .headers = {{"Location", "../v3/products?x=1"}}});
  auto got = req(c, to, "GET", {}, "products");
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(got->status, 200);
  ASSERT_EQ(stand.log().size(), 2u);
  EXPECT_EQ(stand.log()[1].query, "x=1");
  EXPECT_EQ(stand.log()[1].header("Authorization"), "Basic Y2tfdGVzdDpjc190ZXN0");
}

TEST_F(http_windows, keeps_32_mib_of_a_longer_body) {
  constexpr size_t cap = 33'554'432;
  std::string huge(cap + 4096, 'a');
  for (size_t i = 0; i < huge.size(); i += 1000) huge[i] = 'b';
  stand.fault({.status = 200, .body = huge});
  auto got = req(c, to, "GET", {}, "products");
  ASSERT_TRUE(got) << got.error();
  ASSERT_EQ(got->body.size(), cap);
  EXPECT_TRUE(got->body == std::string_view(huge).substr(0, cap));
  EXPECT_EQ(got->cut, http::cut::cap);
}

TEST_F(http_windows, a_body_that_stalls_is_cut_by_the_time_out_and_named) {
  auto got = readStalled(std::chrono::milliseconds(300));  // the one real wait of these tests
  ASSERT_TRUE(got) << got.error();
  // What arrived before the stall; wine's WinHTTP hands on none of it.
  EXPECT_TRUE(stalledList.substr(0, stalledAfter).starts_with(got->body)) << got->body;
  EXPECT_EQ(got->cut, http::cut::timeout) << got->error;
  EXPECT_FALSE(got->error.empty());
}

TEST(location, resolves_against_the_address_it_came_from) {
  const std::string base = "https://shop.ir/a/wp-json/wc/v3/products?page=2";
  const std::pair<const char*, const char*> cases[] = {
      {"https://other.ir/x", "https://other.ir/x"},
      {"http://user:pass@shop.ir/y#part", "http://shop.ir/y"},
      {"//cdn.shop.ir/z", "https://cdn.shop.ir/z"},
      {"/wp-json/wc/v3/products", "https://shop.ir/wp-json/wc/v3/products"},
      {"variations?page=3", "https://shop.ir/a/wp-json/wc/v3/variations?page=3"},
      {"../v2/products", "https://shop.ir/a/wp-json/wc/v2/products"},
      {"./", "https://shop.ir/a/wp-json/wc/v3/"},
      {"../../../../../../x", "https://shop.ir/x"},
      {"?page=3", "https://shop.ir/a/wp-json/wc/v3/products?page=3"},
      {"", "https://shop.ir/a/wp-json/wc/v3/products?page=2"},
  };
  for (const auto& [location, want] : cases) EXPECT_EQ(resolved(base, location), want) << location;
}

}  // namespace
