// The launch guard on a running server: only the launch address is answered
// without the cookie, the launch address only with the right token, and the
// token never shows in a reply but the cookie's own header.
#include <gtest/gtest.h>

#include "json.h"
#include "launch_guard.h"
#include "reply.h"
#include "running_app.h"

namespace {

// The store routes as stubs: the guard is tested apart from what they do, and
// no route reaches the user's files.
options stubbed() {
  // Only these two store routes are replaced. Each answers 501, so a request that got past the
  // guard is easy to tell apart from a refusal (403).
  options o;
  for (const char* path : {"/woo/config", "/woo/match"})
    o.routes[path] = [](const httplib::Request&, httplib::Response& res) { errj(res, 501, "stub"); };
  return o;
}

// A token as well formed as the right one: the token of an earlier settings folder.
constexpr const char* old_token = "fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210";

// Builds the request by hand, so any method, including HEAD and OPTIONS, and any target string can
// be sent with chosen headers. A POST carries the body "{}".
httplib::Result ask(const running_app& server, const char* method, const std::string& target,
                    const httplib::Headers& headers) {
  httplib::Request req;
  req.method = method;
  req.path = target;
  req.headers = headers;
  if (std::string_view(method) == "POST") req.body = "{}";
  return httplib::Client("127.0.0.1", server.port()).send(req);
}

// A refusal: 403 with the JSON error or the Persian page, the token nowhere in it.
void expectRefused(const httplib::Result& res, bool json, const std::string& name) {
  ASSERT_TRUE(res) << name << ": " << res.error();
  EXPECT_EQ(res->status, 403) << name;
  EXPECT_FALSE(res->has_header("Set-Cookie")) << name;
  EXPECT_EQ(res->body.find(running_app::token), std::string::npos) << name;
  for (const auto& [key, value] : res->headers) EXPECT_EQ(value.find(running_app::token), std::string::npos) << name;
  if (json) {
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8") << name;
    auto body = json::read(res->body);
    ASSERT_TRUE(body) << name;
    EXPECT_EQ(json::text(*body, "error").value_or(""), launch::refusedText) << name;
  } else if (res->body.size() > 0) {  // HEAD has none
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8") << name;
    EXPECT_NE(res->body.find("<html lang=\"fa\" dir=\"rtl\">"), std::string::npos) << name;
    EXPECT_NE(res->body.find("<meta charset=\"utf-8\">"), std::string::npos) << name;
    EXPECT_NE(res->body.find("این برنامه را از آیکون آن باز کنید"), std::string::npos) << name;
  }
}

// Each route is asked by every stranger and must be refused. Then it is asked with the right
// cookie placed among other cookies, and must answer its usual status.
TEST(launch_guard, refuses_every_route_but_the_launch_address_without_the_cookie) {
  running_app server(stubbed());
  const int port = server.port();
  const std::string right = running_app::token;
  struct route {
    const char* method;
    const char* target;
    int status;  // with the cookie
    bool json;   // refused with the JSON error, else with the page
  };
  // status is the answer with the cookie: 501 from the stubs, 204 from whoami, and 302, 301 or 200
  // for the other routes. json picks the refusal form, JSON for /woo, /keep and /whoami and the
  // page for the rest.
  const route routes[] = {
      {"GET", "/", 302, false},         {"POST", "/", 302, false},          {"GET", "/app/", 200, false},
      {"GET", "/app", 301, false},      {"HEAD", "/app/", 200, false},      {"GET", "/app/x?token=t", 200, false},
      {"GET", "/favicon.ico", 302, false}, {"GET", "//app/", 301, false},   {"GET", "/woo/config", 501, true},
      {"POST", "/woo/match", 501, true}, {"OPTIONS", "/woo/config", 501, true}, {"GET", "/woo/nothing", 302, true},
      {"GET", "/keep/summary", 302, true}, {"POST", "/keep/change", 302, true}, {"GET", "/whoami", 204, true},
  };
  // The strangers send a token of the right length that is off by a shift, a token from an earlier
  // folder, an empty token, the token with a character added, the right token under the cookie
  // name for the next port, or the token outside the cookie.
  const std::pair<const char*, httplib::Headers> strangers[] = {
      {"no cookie", {}},
      {"a wrong token", {{"Cookie", launch::cookie(port, right.substr(1) + "0")}}},
      {"an old token", {{"Cookie", launch::cookie(port, old_token)}}},
      {"an empty token", {{"Cookie", launch::cookie(port, "")}}},
      {"the token and more", {{"Cookie", launch::cookie(port, right + "0")}}},
      {"the token under another port's name", {{"Cookie", launch::cookie(port + 1, right)}}},
      {"the token in the query", {}},
      {"the token in another header", {{"Authorization", "Bearer " + right}}},
  };
  for (const auto& r : routes) {
    for (const auto& [who, headers] : strangers) {
      std::string target = r.target;
      // The token goes into the query, after & when the target already has one; for example,
      // "/app/x?token=t" gets "&token=" and the token appended.
      if (who == std::string("the token in the query")) target += (target.find('?') == std::string::npos ? "?token=" : "&token=") + right;
      const std::string name = std::string(r.method) + " " + target + ", " + who;
      expectRefused(ask(server, r.method, target, headers), r.json, name);
    }
    const std::string name = std::string(r.method) + " " + r.target + " with the cookie";
    // The guard must pick its own cookie out of several in one header.
    auto res = ask(server, r.method, r.target, {{"Cookie", "other=1; " + launch::cookie(port, right) + "; more=2"}});
    ASSERT_TRUE(res) << name;
    EXPECT_EQ(res->status, r.status) << name << ": " << res->body;
  }
}

// The right token in /open's query gives a 302 to /app/ and a cookie with the stated attributes,
// marked no-store, with the token absent from the body. The cookie name=value alone must then open
// the page.
TEST(launch_guard, the_launch_address_sets_the_cookie_only_for_the_right_token) {
  running_app server(stubbed());
  const int port = server.port();
  const std::string right = running_app::token;
  auto res = ask(server, "GET", "/open?token=" + right, {});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 302);
  EXPECT_EQ(res->get_header_value("Location"), "/app/");
  EXPECT_EQ(res->get_header_value("Set-Cookie"),
            launch::cookie(port, right) + "; Path=/; Max-Age=34560000; HttpOnly; SameSite=Strict");
  EXPECT_EQ(res->get_header_value("Cache-Control"), "no-store");
  EXPECT_EQ(res->body.find(right), std::string::npos);
  // Keeps only name=value from Set-Cookie, the part a browser sends back.
  const std::string cookie = res->get_header_value("Set-Cookie").substr(0, res->get_header_value("Set-Cookie").find(';'));
  auto page = ask(server, "GET", "/app/", {{"Cookie", cookie}});
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body.find(right), std::string::npos) << "the page after the launch holds the token";

  // Near misses of the launch address: no token, an empty token, one character short, one
  // character long, an old token, an altered token, a parameter under another name, and a POST of
  // the right address.
  const std::pair<const char*, std::string> refused[] = {
      {"GET", "/open"},
      {"GET", "/open?token="},
      {"GET", "/open?token=" + right.substr(0, 63)},
      {"GET", "/open?token=" + right + "0"},
      {"GET", "/open?token=" + std::string(old_token)},
      {"GET", "/open?token=" + std::string(right).replace(63, 1, "e")},
      {"GET", "/open?tokens=" + right},
      {"POST", "/open?token=" + right},  // a launch address carries no body
  };
  // Every near miss must get the page form of the refusal, never the JSON one.
  for (const auto& [method, target] : refused) expectRefused(ask(server, method, target, {}), false, method + (" " + target));
}

TEST(launch_guard, a_server_without_a_token_answers_no_one) {
  // An app built from options that carry no token, on port 0 so the system picks a free port. Even
  // an empty token in the query or in the cookie must get 403.
  app bare([] {
    options o = stubbed();
    o.port = 0;
    return o;
  }());
  ASSERT_TRUE(bare.bind());
  // The app serves on its own thread, and requests start only once running() reports true. stop is
  // called before join so that thread can finish.
  std::thread serving([&] { bare.run(); });
  while (!bare.running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  httplib::Client c("127.0.0.1", bare.port());
  for (const std::string target : {"/open?token=", "/open", "/app/", "/whoami"}) {
    auto res = c.Get(target, {{"Cookie", launch::cookie(bare.port(), "")}});
    ASSERT_TRUE(res) << target;
    EXPECT_EQ(res->status, 403) << target;
  }
  bare.stop();
  serving.join();
}

}  // namespace
