// Routing on a running server, and what a client library would not send, through
// raw POSIX sockets (wire.h); the routing code is the same on every system.
#include <gtest/gtest.h>

#include "json.h"
#include "page.h"
#include "reply.h"
#include "router.h"
#include "running_app.h"
#include "wire.h"

namespace {

// clean is expected to collapse repeated slashes, drop "." segments, resolve ".." without climbing
// above the root ("/../../app/" gives "/app/"), keep a trailing slash, leave "..." and ".x" as
// plain names, and add the leading slash to "" or "app".
TEST(router, cleans_paths) {
  const std::pair<const char*, const char*> cases[] = {
      {"/", "/"},
      {"/app/", "/app/"},
      {"/app/x", "/app/x"},
      {"//", "/"},
      {"//app/", "/app/"},
      {"/app//x//", "/app/x/"},
      {"/app/./x", "/app/x"},
      {"/app/x/.", "/app/x"},
      {"/app/x/./", "/app/x/"},
      {"/app/../woo/x", "/woo/x"},
      {"/app/..", "/"},
      {"/..", "/"},
      {"/../../app/", "/app/"},
      {"/a/b/../../c", "/c"},
      {"/.../x", "/.../x"},
      {"/app/.x", "/app/.x"},
      {"", "/"},
      {"app", "/app"},
  };
  for (auto [path, want] : cases) EXPECT_EQ(router::clean(path), want) << '"' << path << '"';
}

// The store routes as stubs: routing is tested apart from what the routes do.
options stubbed() {
  // Each store path answers 501 with a JSON error, so a 501 in the tests below shows the request
  // reached that exact route rather than the page or a redirect.
  options o;
  for (const char* path : {"/woo/config", "/woo/test", "/woo/all", "/woo/match", "/woo/update", "/woo/create-drafts"})
    o.routes[path] = [](const httplib::Request&, httplib::Response& res) { errj(res, 501, "stub"); };
  return o;
}

// Builds the Request by hand so any method, including ones the client has no helper for, goes out
// through send() with the target as written.
httplib::Result ask(const running_app& server, const char* method, const std::string& target,
                    httplib::Headers headers = {}) {
  httplib::Request req;
  req.method = method;
  req.path = target;
  req.headers = std::move(headers);
  // A body goes with the methods that carry one; httplib 0.11 answers OPTIONS without reading one.
  const std::string_view m = method;
  if (m != "GET" && m != "HEAD" && m != "OPTIONS") req.body = R"({"a":1})";
  return server.client().send(req);
}

// 200 is the page, 501 a stubbed store route (a JSON error), 204 the empty answer of "/alive",
// 301 and 302 redirects.
struct routed {
  const char* method;
  const char* target;
  int status;
  // Defaults to "", which is what get_header_value returns when a reply has no Location header.
  const char* location = "";
};

// Expected: a clean known path routes by path alone, whatever the method; "/app" and unclean paths
// get 301 to the cleaned path with the query kept; any other path gets 302 to "/app/". Percent
// escapes are decoded before cleaning, so "%2e%2e" acts as "..", "%2F" as a slash and "%63onfig"
// reaches "/woo/config", while store paths match exactly and by case ("/WOO/config" and
// "/woo/config/" redirect).
TEST(router, routes_every_method_by_path_alone) {
  running_app server(stubbed());
  const routed cases[] = {
      {"GET", "/", 302, "/app/"},
      {"POST", "/", 302, "/app/"},
      {"GET", "/?x=1", 302, "/app/"},
      {"GET", "/favicon.ico", 302, "/app/"},
      {"GET", "/woo", 302, "/app/"},
      {"GET", "/woo/", 302, "/app/"},
      {"POST", "/woo/confg", 302, "/app/"},
      {"GET", "/woo/config/", 302, "/app/"},
      {"POST", "/woo/config/", 302, "/app/"},
      {"GET", "/woo/configx", 302, "/app/"},
      {"GET", "/woo/config/x", 302, "/app/"},
      {"GET", "/WOO/config", 302, "/app/"},
      {"GET", "/apps", 302, "/app/"},
      {"GET", "/app", 301, "/app/"},
      {"POST", "/app", 301, "/app/"},
      {"GET", "/app?x=1", 301, "/app/?x=1"},
      {"GET", "/app/", 200},
      {"GET", "/app/x", 200},
      {"GET", "/app/a/b?q=1", 200},
      {"GET", "/app/?q=/../x", 200},
      {"POST", "/app/", 200},
      {"PUT", "/app/x", 200},
      {"PATCH", "/app/", 200},
      {"DELETE", "/app/", 200},
      {"OPTIONS", "/app/", 200},
      {"GET", "/app/../woo/x", 301, "/woo/x"},
      {"GET", "//app/", 301, "/app/"},
      {"GET", "/app/./x", 301, "/app/x"},
      {"GET", "/app/./x?a=b", 301, "/app/x?a=b"},
      {"GET", "/app/x/..", 301, "/app"},
      {"GET", "/woo//config", 301, "/woo/config"},
      {"POST", "/woo/./match", 301, "/woo/match"},
      {"GET", "/app/%2e%2e/woo/config", 301, "/woo/config"},
      {"GET", "/x/..%2F..%2Fapp/", 301, "/app/"},
      {"GET", "/woo/config", 501},
      {"POST", "/woo/config", 501},
      {"GET", "/woo/config?x=1", 501},
      {"POST", "/woo/test", 501},
      {"POST", "/woo/all", 501},
      {"POST", "/woo/match", 501},
      {"POST", "/woo/update", 501},
      {"DELETE", "/woo/update", 501},
      {"POST", "/woo/create-drafts", 501},
      {"GET", "/woo/%63onfig", 501},
      {"HEAD", "/alive", 204},
      {"GET", "/alive?x=1", 204},
      {"GET", "/alive/", 302, "/app/"},
  };
  for (const auto& c : cases) {
    std::string name = std::string(c.method) + " " + c.target;
    // Every request offers compression, so the check below shows no reply is ever compressed.
    auto res = ask(server, c.method, c.target, {{"Accept-Encoding", "gzip, deflate, br"}});
    ASSERT_TRUE(res) << name << ": " << res.error();
    EXPECT_EQ(res->status, c.status) << name;
    EXPECT_EQ(res->get_header_value("Location"), c.location) << name;
    EXPECT_FALSE(res->has_header("Content-Encoding")) << name << ": compressed";
    if (c.status == 200) {
      EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8") << name;
      EXPECT_EQ(res->get_header_value("Cache-Control"), "no-store") << name;
      EXPECT_EQ(res->get_header_value("X-Frame-Options"), "DENY") << name;
      EXPECT_EQ(res->get_header_value("Content-Security-Policy"), "frame-ancestors 'none'") << name;
      // Compared with == rather than EXPECT_EQ so a failure does not print the whole page.
      EXPECT_TRUE(res->body == page()) << name << ": the body is not the page";
    }
    if (c.status == 204) EXPECT_EQ(res->body, "") << name;
    if (c.status == 501) {
      EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8") << name;
      auto body = json::read(res->body);
      ASSERT_TRUE(body) << name;
      // value_or("") turns a missing or non-text "error" into a failed size check instead of a
      // throw.
      EXPECT_TRUE(json::text(*body, "error").value_or("").size() > 0) << name;
    }
  }
}

// HEAD on the page carries the same headers as GET but no body.
TEST(router, answers_head_with_the_page_headers) {
  running_app server;
  auto res = server.client().Head("/app/");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(res->get_header_value("Cache-Control"), "no-store");
  EXPECT_EQ(res->get_header_value("X-Frame-Options"), "DENY");
  EXPECT_EQ(res->get_header_value("Content-Security-Policy"), "frame-ancestors 'none'");
  EXPECT_EQ(res->body, "");
}

// Which headers a request carries decides whether it is answered (as routed) or refused with 403.
struct guarded {
  const char* name;
  const char* method;
  const char* target;
  httplib::Headers headers;  // "PORT" in a value stands for the server's port
  int status;
};

TEST(router, refuses_other_hosts_and_cross_site_store_requests) {
  running_app server(stubbed());
  const guarded cases[] = {
      {"no Origin, no Sec-Fetch-Site (a tool)", "POST", "/woo/match", {}, 501},
      {"Host localhost", "GET", "/app/", {{"Host", "localhost:PORT"}}, 200},
      {"Host LOCALHOST", "GET", "/app/", {{"Host", "LOCALHOST:PORT"}}, 200},
      {"Host of another site (DNS rebinding)", "GET", "/app/", {{"Host", "evil.example:PORT"}}, 403},
      {"Host of another site on a store route", "POST", "/woo/config", {{"Host", "evil.example"}}, 403},
      {"Host of another site on the root", "GET", "/", {{"Host", "evil.example:PORT"}}, 403},
      {"Host without the port", "GET", "/app/", {{"Host", "127.0.0.1"}}, 403},
      {"Host with another port", "GET", "/app/", {{"Host", "127.0.0.1:1"}}, 403},
      {"Host 127.0.0.10", "GET", "/app/", {{"Host", "127.0.0.10:PORT"}}, 403},
      {"two Host headers", "GET", "/app/", {{"Host", "127.0.0.1:PORT"}, {"Host", "evil.example"}}, 403},
      {"own Origin", "POST", "/woo/match", {{"Origin", "http://127.0.0.1:PORT"}}, 501},
      {"own Origin by name", "POST", "/woo/match", {{"Origin", "http://localhost:PORT"}}, 501},
      {"page's own fetch", "POST", "/woo/update",
       {{"Origin", "http://127.0.0.1:PORT"}, {"Sec-Fetch-Site", "same-origin"}}, 501},
      {"typed into the address bar", "GET", "/woo/config", {{"Sec-Fetch-Site", "none"}}, 501},
      {"Origin of another site", "POST", "/woo/config", {{"Origin", "http://evil.example"}}, 403},
      {"Origin on another port", "POST", "/woo/config", {{"Origin", "http://127.0.0.1:1"}}, 403},
      {"Origin https", "POST", "/woo/config", {{"Origin", "https://127.0.0.1:PORT"}}, 403},
      {"Origin null (sandboxed page or file)", "POST", "/woo/update", {{"Origin", "null"}}, 403},
      {"cross-site", "POST", "/woo/create-drafts", {{"Sec-Fetch-Site", "cross-site"}}, 403},
      {"same-site (another port of this host)", "GET", "/woo/all", {{"Sec-Fetch-Site", "same-site"}}, 403},
      {"cross-site preflight", "OPTIONS", "/woo/config", {{"Origin", "http://evil.example"}}, 403},
      {"cross-site to an unknown store path", "POST", "/woo/nothing", {{"Sec-Fetch-Site", "cross-site"}}, 403},
      {"cross-site to an unclean store path", "POST", "/woo//config", {{"Sec-Fetch-Site", "cross-site"}}, 403},
      {"cross-site page request", "GET", "/app/", {{"Sec-Fetch-Site", "cross-site"}}, 200},
      {"cross-site write to the kept list", "POST", "/keep/change", {{"Sec-Fetch-Site", "cross-site"}}, 403},
      {"another site reading the kept list", "GET", "/keep/list", {{"Origin", "http://evil.example"}}, 403},
  };
  // The port is only known once the server is bound, so header values name it as "PORT" and get it
  // substituted here.
  const auto port = std::to_string(server.port());
  for (const auto& c : cases) {
    httplib::Headers headers;
    for (auto [key, value] : c.headers) {
      // Only the first "PORT" in a value is replaced; no value here holds more than one.
      if (auto at = value.find("PORT"); at != std::string::npos) value.replace(at, 4, port);
      headers.emplace(key, value);
    }
    auto res = ask(server, c.method, c.target, headers);
    ASSERT_TRUE(res) << c.name << ": " << res.error();
    EXPECT_EQ(res->status, c.status) << c.name;
    if (c.status == 403) {
      EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8") << c.name;
      auto body = json::read(res->body);
      ASSERT_TRUE(body) << c.name;
      // The 403 reply is a JSON error whose text begins with a fixed message.
      EXPECT_TRUE(json::text(*body, "error").value_or("").starts_with("دسترسی رد شد")) << c.name;
    }
  }
}

// The Host line, and the launch cookie the user's browser sends with it.
std::string host_line(const running_app& server) {
  // Raw requests write their own head, so they add the same Host and launch cookie that client()
  // requests carry, making them pass the host check and reach routing.
  return "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n" + server.cookieLine();
}

// Sent over a raw socket so the targets reach the server exactly as written. Escapes in path and
// query must come back still percent-encoded in Location, so an encoded CR LF is never decoded
// into a line break that would start an "X-Injected" header.
TEST(router, writes_redirect_targets_percent_encoded) {
  running_app server;
  const std::pair<const char*, const char*> cases[] = {
      {"/app?x=1&y=%20", "/app/?x=1&y=%20"},
      {"//app/a%20b%3Fc%25", "/app/a%20b%3Fc%25"},
      {"//app/%D9%81", "/app/%D9%81"},
      {"//app/x?q=%0D%0A", "/app/x?q=%0D%0A"},
      {"//app/%0D%0AX-Injected:%201", "/app/%0D%0AX-Injected:%201"},
  };
  for (auto [target, location] : cases) {
    wire w(server.port());
    w.send(std::string("GET ") + target + " HTTP/1.1\r\n" + host_line(server) + "Connection: close\r\n\r\n");
    auto reply = w.reply();
    // Every target here is unclean (a doubled slash, or "/app" without its slash), hence 301.
    EXPECT_TRUE(reply.starts_with("HTTP/1.1 301 ")) << target << ": " << reply;
    EXPECT_NE(reply.find("\r\nLocation: " + std::string(location) + "\r\n"), std::string::npos)
        << target << ": " << reply;
    EXPECT_EQ(reply.find("\r\nX-Injected"), std::string::npos) << target << ": " << reply;
  }
}

// The request carries no Content-Length and no Transfer-Encoding, so a 501 here shows the server
// answered the route without waiting for a body.
TEST(router, answers_a_post_without_length_at_once) {
  // No Content-Length and no Transfer-Encoding: there is no body to wait for.
  running_app server(stubbed());
  wire w(server.port());
  w.send("POST /woo/match HTTP/1.1\r\n" + host_line(server) + "Connection: close\r\n\r\n");
  EXPECT_TRUE(w.reply().starts_with("HTTP/1.1 501 "));
}

// The outer Content-Length equals the hidden request's size, so if the page were answered without
// consuming the body, those bytes would be parsed as a POST to /woo/update on the same connection.
TEST(router, leaves_no_unread_body_to_pass_for_a_second_request) {
  // A cross-site form may post any body to the page; were the body left
  // unread, a request hidden in it would reach a store route unguarded.
  running_app server;
  const auto host = host_line(server);
  const std::string hidden = "POST /woo/update HTTP/1.1\r\n" + host + "Content-Length: 2\r\n\r\n{}";
  wire w(server.port());
  // The body goes only after the server has asked for it, so it cannot ride
  // in the same read as the head.
  w.send("POST /app/ HTTP/1.1\r\n" + host + "Origin: http://evil.example\r\nExpect: 100-continue\r\n" +
         "Content-Length: " + std::to_string(hidden.size()) + "\r\n\r\n");
  // 100 Continue shows the server has asked for the body before any of it is sent.
  EXPECT_TRUE(w.reply().starts_with("HTTP/1.1 100 "));
  w.send(hidden);
  // The page answers once the body, that is the whole hidden request, has been sent.
  EXPECT_TRUE(w.reply().starts_with("HTTP/1.1 200 "));
  w.send("GET /favicon.ico HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n");
  auto next = w.reply();
  // The favicon request must get its own 302; any other status means the hidden bytes were taken
  // as a request.
  EXPECT_TRUE(next.starts_with("HTTP/1.1 302 ")) << "the reply after the page: " << next;
}

}  // namespace
