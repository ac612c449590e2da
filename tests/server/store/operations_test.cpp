// Operations by the page's id: listed while their route runs, stopped one by one,
// narrowed to one lane, and their progress and stop routes.
#include "store/operations.h"

#include <gtest/gtest.h>

#include <future>

#include "store_routes.h"

using nlohmann::json;

namespace {

// The progress reported for an id with no live operation: not running, every count zero, not
// stopping.
json idle() {
  return {{"running", false}, {"pages_read", 0}, {"pages_total", 0}, {"products", 0}, {"variations", 0},
          {"variable_left", 0}, {"written", 0}, {"to_write", 0}, {"stopping", false}};
}

TEST(operations, list_an_operation_only_while_its_route_holds_it) {
  operations ops;
  // The second argument to `begin` is the lane width, 4 here, as `width()` below shows for
  // `operation(4)`.
  auto op = ops.begin("scan-1", 4);
  op->pagesRead = 3, op->pagesTotal = 8, op->products = 75, op->variations = 4, op->variableLeft = 2;
  // `toWrite` sets the target to 10, then `wrote()` adds one and `wrote(2)` adds two, so written
  // reads 3.
  op->toWrite(10);
  op->wrote();
  op->wrote(2);
  json running = {{"running", true}, {"pages_read", 3}, {"pages_total", 8}, {"products", 75}, {"variations", 4},
                  {"variable_left", 2}, {"written", 3}, {"to_write", 10}, {"stopping", false}};
  EXPECT_EQ(ops.progress("scan-1"), running);
  EXPECT_EQ(ops.progress("scan-2"), idle());
  // Once the returned handle is reset, the id reads idle again.
  op.reset();
  EXPECT_EQ(ops.progress("scan-1"), idle());
}

TEST(operations, stop_only_the_operation_named) {
  operations ops;
  auto a = ops.begin("a", 4), b = ops.begin("b", 4), unnamed = ops.begin("", 4);
  ops.stop("a");
  // Stopping an id that is not running is ignored.
  ops.stop("nobody");
  EXPECT_TRUE(a->stopping());
  EXPECT_FALSE(b->stopping());
  EXPECT_FALSE(unnamed->stopping());
  EXPECT_TRUE(ops.progress("a")["stopping"]);
  // An empty id is never listed, so its operation can be stopped by no one.
  EXPECT_EQ(ops.progress(""), idle()) << "an operation without id is listed nowhere";
}

TEST(operations, a_later_operation_of_the_same_id_outlives_the_earlier) {
  operations ops;
  auto first = ops.begin("x", 4);
  // Two operations may share an id; progress and stop reach the later one, and resetting the
  // earlier handle does not hide it.
  auto second = ops.begin("x", 4);
  second->products = 5;
  first.reset();
  EXPECT_EQ(ops.progress("x")["products"], 5);
  ops.stop("x");
  EXPECT_TRUE(second->stopping());
}

TEST(operations, narrowing_leaves_one_lane) {
  operation op(4);
  EXPECT_EQ(op.width(), 4);
  op.narrow();
  EXPECT_EQ(op.width(), 1);
  // A width of 0 becomes 1, so an operation always has at least one lane.
  EXPECT_EQ(operation(0).width(), 1);
}

TEST(operations, ids_are_short_latin_words) {
  struct {
    std::string id;
    bool valid;
  } cases[] = {{"k3f9-ab", true},      {std::string(64, 'a'), true}, {"", false},  {std::string(65, 'a'), false},
               {"a b", false},         {"a_b", false},               {"ش", false}, {"a/b", false}};
  // Valid ids are 1 to 64 characters of Latin letters, digits and '-'. Space, underscore, slash
  // and non-Latin letters are refused.
  for (const auto& k : cases) EXPECT_EQ(validOp(k.id), k.valid) << k.id;
}

class operation_routes : public store_routes {};

// Cases with a null reply only check for an "error" key, because their message comes from the JSON
// reader.
TEST_F(operation_routes, answer_progress_and_stop) {
  const std::string badId = "شناسه عملیات نامعتبر است: حروف و رقم‌های لاتین و '-'، حداکثر ۶۴ نویسه.";
  running_app server(withStore());
  struct {
    const char* name;
    std::string method, target, body;
    int status;
    json reply;
  } cases[] = {
      {"progress of an unknown id", "GET", "/woo/progress?op=abc", "", 200, idle()},
      {"progress without id", "GET", "/woo/progress", "", 400, {{"error", badId}}},
      {"progress of a malformed id", "GET", "/woo/progress?op=a%20b", "", 400, {{"error", badId}}},
      {"stop of an unknown id", "POST", "/woo/stop", R"({"op":"abc"})", 200, {{"ok", true}}},
      {"stop of a malformed id", "POST", "/woo/stop", R"({"op":"a.b"})", 400, {{"error", badId}}},
      {"stop with a number", "POST", "/woo/stop", R"({"op":5})", 400, {}},
      {"stop without JSON", "POST", "/woo/stop", "op=abc", 400, {}},
      {"a store route with a malformed id", "GET", "/woo/all?op=..", "", 400, {{"error", badId}}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    auto res = k.method == "GET" ? server.client().Get(k.target) : server.client().Post(k.target, k.body, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, k.status);
    auto got = json::parse(res->body);
    if (k.reply.is_null()) EXPECT_TRUE(got.contains("error")) << res->body;
    else EXPECT_EQ(got, k.reply);
  }
}

TEST_F(operation_routes, a_scan_held_on_the_store_shows_progress_and_stops) {
  // Sixty simple products plus one variable product give the scan three product pages, per the
  // expectations below.
  addSimple(60);
  stand.add({.name = "V", .type = "variable", .variations = {{.sku = "V1"}}});
  saveSettings();
  // Pages 2 and 3 are read side by side; the variations only once both have come.
  running_app server(withStore());
  // Holding the store's answer to products page 2 keeps the scan running. `waitHeld` returns once
  // that request has arrived, so progress is read mid-scan.
  stand.hold({.path = "products", .page = 2});
  auto scan = std::async(std::launch::async, [&] { return server.client().Get("/woo/all?op=held-scan"); });
  ASSERT_TRUE(stand.waitHeld());

  auto progress = [&] { return json::parse(server.client().Get("/woo/progress?op=held-scan")->body); };
  json now = progress();
  EXPECT_EQ(now["running"], true);
  EXPECT_GE(now["pages_read"], 1);
  EXPECT_EQ(now["pages_total"], 3) << now.dump();
  EXPECT_GE(now["products"], 25);
  EXPECT_EQ(now["stopping"], false);

  // The stop is sent while page 2 is still held, so the operation must already read as stopping
  // before anything is released.
  auto stop = server.client().Post("/woo/stop", R"({"op":"held-scan"})", "application/json");
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->status, 200);
  EXPECT_EQ(progress()["stopping"], true);
  stand.release();
  auto res = scan.get();
  ASSERT_TRUE(res);
  // Once released, the stopped scan answers `stoppedStatus` with the `stoppedRead` message instead
  // of a partial list.
  EXPECT_EQ(res->status, stoppedStatus);
  EXPECT_EQ(json::parse(res->body), (json{{"error", std::string(stoppedRead)}}));
  EXPECT_EQ(progress(), idle()) << "a finished operation is gone";
  // Every logged request went to the products path, so the variation read was never started after
  // the stop.
  for (const auto& e : stand.log()) EXPECT_EQ(e.path, "/wp-json/wc/v3/products") << "a request started after the stop";
  EXPECT_TRUE(slept.empty());
}

}  // namespace
