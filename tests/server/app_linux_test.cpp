// The server as a whole against hostile requests and long store calls, and its
// listening socket kept from the programs it starts. Linux only: memory and
// sockets are seen through /proc (tests/windows checks a second start of the
// real executable under wine).
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app.h"
#include "launch_guard.h"
#include "store/push_record.h"
#include "running_app.h"
#include "store_routes.h"
#include "unicode.h"
#include "wire.h"

using nlohmann::json;

namespace {

const char* const postRoutes[] = {"/woo/config", "/woo/test",  "/woo/all",
                                  "/woo/match",  "/woo/update", "/woo/create-drafts"};

class hostile_input : public store_routes {
 protected:
  // Posts `body` to `route` while the store answers as `store` says (in its own way when none).
  httplib::Result post(running_app& server, const std::string& route, const std::string& body,
                       const std::optional<wcstand::Fault>& store) {
    stand.clearFaults();
    if (store) stand.fault(*store);
    return server.client().Post(route, body, "application/json");
  }
};

TEST_F(hostile_input, deep_nesting_is_refused_and_the_next_request_answered) {
  const std::string tooDeep = "json: lists and objects nested deeper than 128 levels";
  const std::string deepReply = "JSON نامعتبر (" + tooDeep + ")";
  struct Case {
    std::string name, route, body;
    int status;
    std::string error;  // a part of the message; "" for a success
    bool deepStore = false;
  };
  std::vector<Case> cases = {
      {"a product id nested 20,000 deep", "/woo/match",
       R"({"products":[{"id":)" + wcstand::nestedLists(20'000) + "}]}", 400, tooDeep},
      {"a store reply nested 20,000 deep, scanned", "/woo/all", "", 502, deepReply, true},
      {"a store reply nested 20,000 deep, matched", "/woo/match", R"({"products":[]})", 502, deepReply, true},
  };
  for (const char* route : postRoutes) {
    const bool readsBody = route != std::string("/woo/test") && route != std::string("/woo/all");
    cases.push_back({std::string("a million levels to ") + route, route, wcstand::nestedLists(1'000'000),
                     readsBody ? 400 : 200, readsBody ? tooDeep : ""});
  }
  saveSettings();
  running_app server(withStore());
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    stand.clearFaults();
    if (k.deepStore) stand.fault(wcstand::nestedBody(20'000));
    auto res = server.client().Post(k.route, k.body, "application/json");
    ASSERT_TRUE(res) << res.error();
    EXPECT_EQ(res->status, k.status) << res->body;
    if (!k.error.empty()) {
      EXPECT_NE(json::parse(res->body)["error"].get<std::string>().find(k.error), std::string::npos) << res->body;
    }
    auto next = server.client().Get("/woo/config");
    ASSERT_TRUE(next) << "the server did not answer the next request";
    EXPECT_EQ(next->status, 200);
  }
}

TEST_F(hostile_input, a_byte_order_mark_opens_no_way_round_the_nesting_check) {
  const std::string bom = "\xEF\xBB\xBF", deep = wcstand::nestedLists(20'000);
  const std::string tooDeep = "json: lists and objects nested deeper than 128 levels";
  auto product = stand.add({.name = "a", .sku = "A", .regular_price = "100"});
  const json update = {{"items", {{{"woo_id", product.id}, {"sku", "A"}, {"regular_price", 90}, {"stock_status", "instock"}}}}};
  const json draft = {{"items", {{{"sku", "N"}, {"name", "n"}, {"regular_price", 5}, {"stock_status", "instock"}}}}};
  struct Case {
    std::string name, route, body;
    std::optional<wcstand::Fault> store;  // the store's answer, when it is the door
    std::string lastPush;                 // the kept push record, when it is the door
    int status;
    std::string error;  // a part of the reply's "error", or of its first detail's
  };
  const wcstand::Fault deepList{.when = {.method = "GET"}, .status = 200, .body = bom + "[{\"id\":1,\"m\":" + deep + "}]"};
  const Case cases[] = {
      {"a request body", "/woo/match", bom + R"({"products":[{"id":)" + deep + "}]}", {}, "", 400, tooDeep},
      {"an update body", "/woo/update", bom + deep, {}, "", 400, tooDeep},
      {"a drafts body", "/woo/create-drafts", bom + deep, {}, "", 400, tooDeep},
      {"a settings body", "/woo/config", bom + deep, {}, "", 400, tooDeep},
      {"a product list, scanned", "/woo/all", "", deepList, "", 502, tooDeep},
      {"a product list, matched", "/woo/match", R"({"products":[]})", deepList, "", 502, tooDeep},
      {"a batch reply to an update", "/woo/update", update.dump(),
       wcstand::Fault{.when = {.method = "POST"}, .status = 200, .body = bom + R"({"update":)" + deep + "}"}, "", 200,
       "پاسخ فروشگاه نرسید"},
      {"a batch reply to drafts", "/woo/create-drafts", draft.dump(),
       wcstand::Fault{.when = {.method = "POST"}, .status = 200, .body = bom + R"({"create":)" + deep + "}"}, "", 200,
       "پاسخ فروشگاه نرسید"},
      {"the push record, read", "/woo/last-push", "", {}, bom + deep, 500, tooDeep},
      {"the push record, undone", "/woo/undo", "", {}, bom + deep, 500, tooDeep},
  };
  saveSettings();
  running_app server(withStore());
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    std::filesystem::remove(lastPushFile());
    if (!k.lastPush.empty()) spit(lastPushFile(), k.lastPush);
    auto res = post(server, k.route, k.body, k.store);
    ASSERT_TRUE(res) << "no answer: " << res.error();
    EXPECT_EQ(res->status, k.status) << res->body;
    const json reply = json::parse(res->body);
    const std::string error = reply.contains("error") ? reply["error"] : reply["details"][0]["error"];
    EXPECT_NE(error.find(k.error), std::string::npos) << res->body;
    auto next = server.client().Get("/woo/config");
    ASSERT_TRUE(next) << "the server did not answer the next request";
    EXPECT_EQ(next->status, 200);
  }
}

TEST_F(hostile_input, a_store_that_echoes_the_credentials_is_quoted_without_them) {
  // The key, the secret and the Basic authorization value that carries both ("ck_test:cs_test").
  const std::string credentials[] = {"ck_test", "cs_test", "Y2tfdGVzdDpjc190ZXN0"};
  const std::string echo = "key ck_test, secret cs_test, Authorization: Basic Y2tfdGVzdDpjc190ZXN0";
  auto plain = stand.add({.name = "a", .sku = "A", .regular_price = "100"});
  auto odd = stand.add({.name = "b", .sku = "B", .regular_price = "cs_test"});  // a value holding the secret
  auto updating = [](const wcstand::Product& p, const char* shown) {
    return json{{"items", {{{"woo_id", p.id}, {"sku", p.sku}, {"regular_price", 90}, {"stock_status", "instock"},
                            {"site_regular_price", shown}}}}}.dump();
  };
  const json draft = {{"items", {{{"sku", "N"}, {"name", "n"}, {"regular_price", 5}, {"stock_status", "instock"}}}}};
  struct Case {
    std::string name, route, body;
    std::optional<wcstand::Fault> store;
    int status;
  };
  const Case cases[] = {
      {"a refused read", "/woo/test", "", wcstand::Fault{.status = 401, .body = R"({"message":")" + echo + R"("})"}, 502},
      {"a page that is no JSON", "/woo/all", "", wcstand::Fault{.status = 200, .body = "<html>" + echo + "</html>"}, 502},
      {"a redirect elsewhere", "/woo/test", "",
       wcstand::Fault{.status = 301, .headers = {{"Location", "http://elsewhere.example/?consumer_secret=cs_test&consumer_key=ck_test"}}},
       502},
      {"a refused batch", "/woo/update", updating(plain, "100"),
       wcstand::Fault{.when = {.method = "POST"}, .status = 400, .body = echo}, 200},
      {"a refused item", "/woo/update", updating(plain, "100"),
       wcstand::Fault{.when = {.method = "POST"}, .status = 200,
                      .body = R"({"update":[{"id":)" + std::to_string(plain.id) + R"(,"error":{"code":"x","message":")" + echo + R"("}}]})"},
       200},
      {"a refused draft", "/woo/create-drafts", draft.dump(),
       wcstand::Fault{.when = {.method = "POST"}, .status = 500, .body = echo}, 200},
      {"a store value quoted as changed", "/woo/update", updating(odd, "100"), {}, 200},
  };
  saveSettings();
  running_app server(withStore());
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    auto res = post(server, k.route, k.body, k.store);
    ASSERT_TRUE(res) << res.error();
    EXPECT_EQ(res->status, k.status) << res->body;
    for (const auto& c : credentials) EXPECT_EQ(res->body.find(c), std::string::npos) << c << " in " << res->body;
    EXPECT_NE(res->body.find("***"), std::string::npos) << res->body;
  }
}

TEST_F(hostile_input, an_address_of_this_server_is_never_saved) {
  saveSettings();
  const std::string before = slurp(cfg());
  running_app server(withStore());
  const std::string self = "http://127.0.0.1:" + std::to_string(server.port());
  for (const std::string& url : {self + "/woo/all#", self, "http://localhost:" + std::to_string(server.port()) + "/"}) {
    SCOPED_TRACE(url);
    auto res = server.client().Post("/woo/config", json{{"url", url}, {"key", "ck_test"}, {"secret", "cs_test"}}.dump(),
                                    "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400) << res->body;
    EXPECT_EQ(slurp(cfg()), before);
  }
  auto scan = server.client().Post("/woo/all", "", "application/json");
  ASSERT_TRUE(scan);
  EXPECT_EQ(scan->status, 200);
}

// Resident memory of this process, server included, in bytes.
size_t resident() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmRSS:")) return std::stoul(line.substr(6)) * 1024;
  return 0;
}

// A body of many tiny items would cost many times its size to hold: the
// count is taken first, and a body beyond it is refused before any is read.
TEST_F(hostile_input, a_flat_body_of_empty_items_is_refused_before_it_is_read) {
  // {"<key>":[{},{},…]} of about `bytes` bytes, or of `count` items.
  auto flat = [](const std::string& key, size_t count) {
    std::string body = "{\"" + key + "\":[";
    for (size_t i = 0; i < count; ++i) body += i ? ",{}" : "{}";
    return body + "]}";
  };
  const size_t fourMB = ((4u << 20) - 14) / 3;
  auto sent = [](size_t count) { return unicode::persianNumber(static_cast<long long>(count)) + " کالا فرستاده شد؛ "; };
  struct Case {
    std::string name, route, body;
    int status;
    std::string error;
  };
  const Case cases[] = {
      {"4 MB to match", "/woo/match", flat("products", fourMB), 400,
       "تطبیق قیمت و موجودی: " + sent(fourMB) + "تطبیق در هر بار تا ۵۰٬۰۰۰ کالا انجام می‌شود."},
      {"4 MB to update", "/woo/update", flat("items", fourMB), 400,
       "به‌روزرسانی قیمت و موجودی: " + sent(fourMB) + "در هر بار تا ۵۰٬۰۰۰ کالا نوشته می‌شود."},
      {"4 MB of drafts", "/woo/create-drafts", flat("items", fourMB), 400,
       "ساخت پیش‌نویس: " + sent(fourMB) + "در هر بار تا ۵۰٬۰۰۰ کالا نوشته می‌شود."},
      {"one more than a match takes", "/woo/match", flat("products", 50'001), 400,
       "تطبیق قیمت و موجودی: " + sent(50'001) + "تطبیق در هر بار تا ۵۰٬۰۰۰ کالا انجام می‌شود."},
      {"as many as a match takes", "/woo/match", flat("products", 50'000), 200, ""},
      {"a body beyond 16 MiB", "/woo/match", R"({"products":[)" + std::string(16u << 20, ' ') + "]}", 413, ""},
  };
  saveSettings();
  running_app server(withStore());
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    stand.clearLog();
    auto res = server.client().Post(k.route, k.body, "application/json");
    ASSERT_TRUE(res) << res.error();
    EXPECT_EQ(res->status, k.status);
    if (k.status == 400) {
      EXPECT_EQ(json::parse(res->body)["error"], k.error);
      EXPECT_TRUE(stand.log().empty()) << "the store was asked";
    }
    if (k.status == 200) {
      EXPECT_EQ(json::parse(res->body)["summary"]["total"], 50'000);
    }
  }
}

TEST_F(hostile_input, a_cross_site_body_is_refused_before_it_is_read) {
  running_app server(withStore());
  const std::string head = "POST /woo/config HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                           "\r\n" + server.cookieLine() + "Origin: https://evil.example\r\nContent-Type: text/plain\r\n"
                           "Content-Length: 400000000\r\n\r\n";
  const size_t before = resident();
  wire w(server.port());
  ASSERT_TRUE(w.send(head));
  EXPECT_TRUE(w.reply().starts_with("HTTP/1.1 403 ")) << "refused before the body";
  // The server hangs up instead of reading on: sending soon fails.
  const std::string chunk(1 << 20, 'x');
  size_t sent = 0;
  while (sent < 400'000'000 && w.send(chunk)) sent += chunk.size();
  EXPECT_LT(sent, 64u << 20) << "the body was taken in";
  EXPECT_LT(resident(), before + (32u << 20)) << "the server's memory grew with the body";
  EXPECT_FALSE(std::filesystem::exists(cfg()));
  auto next = server.client().Get("/woo/config");
  ASSERT_TRUE(next);
  EXPECT_EQ(next->status, 200);
}

TEST_F(hostile_input, stalled_connections_are_dropped_while_the_page_answers) {
  options o = withStore();
  o.receiving = std::chrono::milliseconds(200);
  running_app server(o);
  const std::string host = "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n" + server.cookieLine();
  const std::string stalls[] = {"", "GET /app/ HT", "GET /app/ HTTP/1.1\r\n" + host,
                                "POST /woo/config HTTP/1.1\r\n" + host + "Content-Length: 100\r\n\r\n{\"url\""};
  std::vector<std::unique_ptr<wire>> stalled;
  for (int i = 0; i < 12; ++i) {  // more than httplib's eight threads
    stalled.push_back(std::make_unique<wire>(server.port()));
    stalled.back()->send(stalls[i % 4]);
  }
  auto page = server.client().Get("/app/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  for (size_t i = 0; i < stalled.size(); ++i) EXPECT_TRUE(stalled[i]->closed()) << "stall " << i << " still held";
}

// Connections that send nothing, or their head a line at a time, hold no
// thread while they wait; they are closed once the head's time is up.
TEST_F(hostile_input, trickling_and_silent_connections_leave_the_page_a_thread) {
  options o = withStore();
  o.headWithin = std::chrono::milliseconds(300);  // a bound a test can see pass
  running_app server(o);
  const std::string host = "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n" + server.cookieLine();
  std::vector<std::unique_ptr<wire>> trickling, silent;
  for (int i = 0; i < 40; ++i) {
    trickling.push_back(std::make_unique<wire>(server.port()));
    ASSERT_TRUE(trickling.back()->send("GET /app/ HTTP/1.1\r\n" + host));
  }
  for (int i = 0; i < 150; ++i) silent.push_back(std::make_unique<wire>(server.port()));
  auto client = server.client();
  client.set_read_timeout(std::chrono::seconds(1));  // the page answers within a second or not at all
  for (const char* path : {"/app/", "/woo/config"}) {
    auto res = client.Get(path);
    ASSERT_TRUE(res) << path << ": " << res.error();
    EXPECT_EQ(res->status, 200) << path;
  }
  // A line now and then, never the blank line that ends a head: each within
  // the longest silence, yet the head's whole time runs out.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::vector<bool> hungUp(trickling.size());
  while (std::ranges::count(hungUp, false) > 0 && std::chrono::steady_clock::now() < giveUp) {
    for (size_t i = 0; i < trickling.size(); ++i)  // a line to a closed connection soon fails to go
      hungUp[i] = hungUp[i] || !trickling[i]->send("X-Slow: 1\r\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  for (size_t i = 0; i < trickling.size(); ++i) EXPECT_TRUE(trickling[i]->closed()) << "trickling " << i << " still held";
  for (size_t i = 0; i < silent.size(); ++i) EXPECT_TRUE(silent[i]->closed()) << "silent " << i << " still held";
}

TEST_F(hostile_input, one_client_address_holds_a_bounded_number_of_connections) {
  options o = withStore();
  o.perClient = 4;
  running_app server(o);
  const std::string get =
      "GET /app/ HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) + "\r\n" + server.cookieLine() + "\r\n";
  std::vector<std::unique_ptr<wire>> held;
  for (int i = 0; i < 4; ++i) held.push_back(std::make_unique<wire>(server.port(), "127.0.0.2"));
  wire fifth(server.port(), "127.0.0.2");
  EXPECT_TRUE(fifth.closed()) << "a fifth connection of one address was kept";
  wire other(server.port(), "127.0.0.3");
  ASSERT_TRUE(other.send(get));
  EXPECT_TRUE(other.reply().starts_with("HTTP/1.1 200 ")) << "another address was turned away";
  ASSERT_TRUE(held[0]->send(get));
  EXPECT_TRUE(held[0]->reply().starts_with("HTTP/1.1 200 ")) << "a held connection was not served";
  held.pop_back();  // the server sees it go as soon as it looks
  bool admitted = false;
  for (int i = 0; i < 20 && !admitted; ++i) admitted = !wire(server.port(), "127.0.0.2").closed(std::chrono::milliseconds(100));
  EXPECT_TRUE(admitted) << "a closed connection freed no room";
}

TEST_F(hostile_input, long_store_operations_leave_threads_for_the_page) {
  addSimple(30);
  saveSettings();
  options o = withStore();
  o.storeCalls = 2;
  running_app server(o);
  stand.hold({.path = "products", .page = 2});
  std::vector<std::future<httplib::Result>> scans;
  for (int i = 0; i < 2; ++i)
    scans.push_back(std::async(std::launch::async, [&] { return server.client().Get("/woo/all"); }));
  ASSERT_TRUE(stand.waitHeld(2));
  auto third = server.client().Get("/woo/all");
  ASSERT_TRUE(third);
  EXPECT_EQ(third->status, 503);
  EXPECT_EQ(json::parse(third->body)["error"], "کارهای فروشگاه در جریان بسیار است؛ کمی بعد دوباره تلاش کنید.");
  for (const char* path : {"/app/", "/woo/config"}) {
    auto res = server.client().Get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 200) << path;
  }
  stand.release();
  for (auto& scan : scans) {
    auto res = scan.get();
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
  }
  auto after = server.client().Get("/woo/all");
  ASSERT_TRUE(after);
  EXPECT_EQ(after->status, 200) << "a slot was not given back";
}

TEST(app, second_start_opens_the_running_instance_and_ends) {
  running_app first;
  std::vector<std::string> opened, said;
  options second;
  second.port = first.port();
  second.token = running_app::token;  // the same user's
  second.open = [&](const std::string& url) { opened.push_back(url); };
  second.say = [&](const std::string& text) { said.push_back(text); };
  // Checked first so that a port shared by two instances fails here instead of serving forever.
  ASSERT_FALSE(app(second).bind()) << "a second instance could listen on the held port";
  EXPECT_EQ(serve(second), 0);
  EXPECT_EQ(opened, std::vector<std::string>{launch::address("127.0.0.1", first.port(), running_app::token)});
  EXPECT_EQ(said, std::vector<std::string>{});
  auto res = first.client().Get("/app/");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200) << "the first instance stopped serving";
}

TEST(app, keeps_the_listening_socket_from_launched_programs) {
  // A browser started by the server must not inherit the port, or it would
  // hold the port after the server ends and block the next start.
  running_app server;
  int sockets = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    int fd = std::stoi(entry.path().filename());
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
    ++sockets;
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC) << "socket " << fd << " would be inherited";
  }
  EXPECT_GT(sockets, 0);
}

}  // namespace
