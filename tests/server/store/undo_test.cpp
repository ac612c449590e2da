// Taking back the last push against the stand-in, after a restart, leaving what the
// store changed since.
#include "store/undo.h"

#include <filesystem>
#include <future>
#include <optional>

#include <gtest/gtest.h>

#include "store/push_record.h"
#include "store_routes.h"

using nlohmann::json;

namespace {

class undo_routes : public store_routes {
 protected:
  // Returns the parsed reply, or a null json when no response came, so callers that index the
  // result see null fields instead of crashing; a status other than the expected one is reported
  // along with the body.
  json post(running_app& server, const std::string& route, const json& body, int status = 200) {
    auto res = server.client().Post(route, body.dump(), "application/json");
    EXPECT_TRUE(res);
    if (!res) return nullptr;
    EXPECT_EQ(res->status, status) << res->body;
    return json::parse(res->body);
  }
  // When no push is kept, the route answers with just {"count": 0}, which several tests compare
  // against as a whole.
  json lastPush(running_app& server) {
    auto res = server.client().Get("/woo/last-push");
    EXPECT_TRUE(res);
    return res ? json::parse(res->body) : json();
  }
  // {regular, sale, stock} of a store item.
  std::vector<std::string> held(int64_t id) {
    // The order regular, sale, stock is fixed because the tests compare against three-element
    // vectors in that order.
    json item = stand.item(id);
    return {item["regular_price"], item["sale_price"], item["stock_status"]};
  }
};

// A parent of 0 marks a plain product and any other value marks a variation of that parent. Prices
// go out as integers, while the stand reports them back as strings.
json updateItem(const wcstand::Product& p, int64_t parent, int64_t regular, int64_t sale, const std::string& stock) {
  return {{"woo_id", p.id}, {"parent_id", parent}, {"kind", parent ? "variation" : "product"}, {"sku", p.sku},
          {"name", p.name}, {"regular_price", regular}, {"sale_price", sale}, {"stock_status", stock}};
}

// Trace for a: 500/400 before the push and 100/0/outofstock after it; the undo brings back
// 500/400/instock. b is edited by hand in between, so its undo is refused and it keeps the edit.
TEST_F(undo_routes, an_update_is_taken_back_exactly_after_a_restart_skipping_what_the_store_changed_since) {
  auto a = stand.add({.name = "a", .sku = "A", .regular_price = "500", .sale_price = "400"});
  auto b = stand.add({.name = "b", .sku = "B", .regular_price = "700", .stock_status = "outofstock"});
  auto shirt = stand.add({.name = "s", .type = "variable", .variations = {{.name = "v", .sku = "V", .regular_price = "70", .sale_price = "60"}}});
  const auto& v = shirt.variations[0];
  saveSettings();
  {
    running_app server(withStore());
    // A new app over an empty folder has nothing to take back yet.
    EXPECT_EQ(lastPush(server), (json{{"count", 0}}));
    // The variation names its parent shirt.id. This puts all three kinds of write in one push.
    auto reply = post(server, "/woo/update",
                      {{"items", {updateItem(a, 0, 100, 0, "outofstock"), updateItem(b, 0, 200, 150, "instock"),
                                  updateItem(v, shirt.id, 80, 0, "outofstock")}}});
    EXPECT_EQ(reply["success"], 3);
    json kept = lastPush(server);
    EXPECT_EQ(kept["count"], 3);
    EXPECT_EQ(kept["kind"], "update");
    EXPECT_GT(kept["time"].get<int64_t>(), 0);
  }
  // This runs after the first app's scope has closed. Re-adding with b's id overwrites it as an
  // edit made in the store, so the restarted app must find the record on disk and then detect the
  // change.
  stand.add({.id = b.id, .name = "b", .sku = "B", .regular_price = "250", .stock_status = "instock"});  // by hand

  running_app restarted(withStore());  // a new app over the same folder
  // The record kept by the first app is read back after the restart.
  EXPECT_EQ(lastPush(restarted)["count"], 3);
  auto reply = post(restarted, "/woo/undo", json::object());
  // Only b is reported as changed, because its regular price now differs from what the push left.
  // So 2 items succeed and 1 fails, and the failed entry carries "changed": true.
  EXPECT_EQ(reply, (json{{"details",
                          {{{"name", "a"}, {"ok", true}, {"sku", "A"}},
                           {{"changed", true},
                            {"error", "پس از به‌روزرسانی در فروشگاه تغییر کرده است و بازگردانده نشد: قیمت عادی در فروشگاه "
                                      "«250»، پس از به‌روزرسانی «200»؛ قیمت حراج در فروشگاه «»، پس از به‌روزرسانی «150»"},
                            {"name", "b"},
                            {"ok", false},
                            {"sku", "B"}},
                           {{"name", "v"}, {"ok", true}, {"sku", "V"}}}},
                         {"failed", 1},
                         {"success", 2}}));
  // a was added without a stock status, and the expectation shows it reads back as instock before
  // the push.
  EXPECT_EQ(held(a.id), (std::vector<std::string>{"500", "400", "instock"}));
  EXPECT_EQ(held(b.id), (std::vector<std::string>{"250", "", "instock"}));
  EXPECT_EQ(held(v.id), (std::vector<std::string>{"70", "60", "instock"}));
  // A successful undo clears the record, so a second undo has nothing left to take back and gets a
  // 400.
  EXPECT_EQ(lastPush(restarted), (json{{"count", 0}}));
  EXPECT_EQ(post(restarted, "/woo/undo", json::object(), 400)["error"], "به‌روزرسانی‌ای برای بازگرداندن نمانده است.");
}

// Drafts made by a push are deleted outright on undo, but only those the store still holds as they
// were made. A published draft and a repriced draft are both kept.
TEST_F(undo_routes, drafts_still_as_made_are_deleted_for_good) {
  saveSettings();
  running_app server(withStore());
  auto draft = [](std::string sku) { return json{{"sku", sku}, {"name", sku}, {"regular_price", 1}, {"stock_status", "instock"}}; };
  auto reply = post(server, "/woo/create-drafts", {{"items", {draft("N1"), draft("N2"), draft("N3")}}});
  EXPECT_EQ(reply["success"], 3);
  EXPECT_EQ(lastPush(server)["kind"], "drafts");
  // Only the three new drafts exist, so items[0..2] are N1..N3 in the order they were made.
  json items = stand.items();
  ASSERT_EQ(items.size(), 3u);
  // The admin published one and priced another since.
  stand.add({.id = items[1]["id"], .name = "N2", .sku = "N2", .status = "publish", .regular_price = "1"});
  stand.add({.id = items[2]["id"], .name = "N3", .sku = "N3", .status = "draft", .regular_price = "9"});

  // Only N1 is unchanged, so it is the only draft deleted and success is 1.
  reply = post(server, "/woo/undo", json::object());
  EXPECT_EQ(reply["success"], 1);
  EXPECT_EQ(reply["details"][1]["error"], "پیش‌نویس پس از ایجاد در فروشگاه تغییر کرده است (وضعیت «publish»)؛ حذف نشد.");
  EXPECT_EQ(reply["details"][2]["error"],
            "پیش‌نویس پس از ایجاد در فروشگاه تغییر کرده است و حذف نشد: قیمت عادی در فروشگاه «9»، هنگام ساخت «1»");
  EXPECT_TRUE(stand.item(items[0]["id"]).is_null()) << "deleted, not trashed: its SKU is free again";
  EXPECT_EQ(stand.item(items[1]["id"])["status"], "publish");
  EXPECT_EQ(stand.item(items[2]["id"])["regular_price"], "9");
  // Recreating N1 succeeds only because the undo freed its SKU.
  EXPECT_EQ(post(server, "/woo/create-drafts", {{"items", {draft("N1")}}})["success"], 1);
}

// The store's answer to the create is forged case by case. Only an answer matching the request
// (draft status, same SKU and name, an id that is new) counts as the app's own; only then does it
// enter the record and become open to undo.
TEST_F(undo_routes, only_a_new_draft_shown_as_asked_is_ever_taken_back) {
  // The user's own draft, made by hand in the store: no undo of the app's may touch it.
  auto own = stand.add({.name = "دست‌ساز", .sku = "OWN", .status = "draft"});
  saveSettings();
  running_app server(withStore());
  const json asked = {{"sku", "N"}, {"name", "نو"}, {"regular_price", 5}, {"stock_status", "instock"}};
  // Each forged answer applies to any POST and returns a 200 body shaped as {"create": [entry]}.
  auto answering = [](const json& entry) {
    return wcstand::Fault{.when = {.method = "POST"}, .status = 200, .body = json{{"create", {entry}}}.dump()};
  };
  // The store's object of the draft asked for, with `changes` made to it.
  auto shown = [](const json& changes) {
    json entry = {{"status", "draft"}, {"sku", "N"}, {"name", "نو"}};
    entry.update(changes);
    return entry;
  };
  struct Case {
    const char* name;
    std::optional<wcstand::Fault> reply;  // the store's answer to the create; none: the stand-in's own
    bool ours;
  };
  const Case cases[] = {
      {"a new draft as asked", {}, true},
      {"an existing product's id", answering(shown({{"id", own.id}})), false},
      {"a new id, published", answering(shown({{"id", 424242}, {"status", "publish"}})), false},
      {"a new id, another SKU", answering(shown({{"id", 424242}, {"sku", "OWN"}})), false},
      {"a new id, another name", answering(shown({{"id", 424242}, {"name", "دست‌ساز"}})), false},
  };
  // Faults are cleared and the record file is removed at the start of each case, so each case
  // starts with no record and no forged answer.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    stand.clearFaults();
    std::filesystem::remove(lastPushFile());
    if (k.reply) stand.fault(*k.reply);
    auto reply = post(server, "/woo/create-drafts", {{"items", {asked}}});
    // A foreign answer is marked not ok and never recorded, so the count stays 0.
    EXPECT_EQ(reply["details"][0]["ok"], k.ours) << reply;
    EXPECT_EQ(lastPush(server)["count"], k.ours ? 1 : 0);
    // Faults are cleared before the undo so its own requests reach the stand unforged. The log is
    // cleared so only the undo's requests are checked below.
    stand.clearFaults();
    stand.clearLog();
    // With nothing recorded the undo answers 400, and it must not send a DELETE for the user's
    // draft.
    post(server, "/woo/undo", json::object(), k.ours ? 200 : 400);
    for (const auto& e : stand.log())
      EXPECT_FALSE(e.method == "DELETE" && e.path.ends_with("/products/" + std::to_string(own.id)))
          << "the user's own draft was deleted";
    // After the new draft is deleted, the stand is emptied and the user's draft is re-added under
    // the same id. The following cases then see only it, and own.id stays valid.
    if (k.ours) {
      EXPECT_EQ(stand.items().size(), 1u) << "the new draft is gone, the user's own kept";
      stand.clear();
      own = stand.add(wcstand::Product{.id = own.id, .name = "دست‌ساز", .sku = "OWN", .status = "draft"});
    }
  }
  EXPECT_EQ(stand.item(own.id)["status"], "draft");
}

// Two writes at once: the second is refused at once, so the push record
// describes the one that wrote.
TEST_F(undo_routes, a_second_write_is_refused_and_leaves_the_record_to_the_first) {
  auto a = stand.add({.name = "a", .sku = "A", .regular_price = "500"});
  auto shirt = stand.add({.name = "s", .type = "variable", .variations = {{.name = "v", .sku = "V", .regular_price = "70"}}});
  const auto& v = shirt.variations[0];
  saveSettings();
  running_app server(withStore());
  const json updateA = {{"items", {updateItem(a, 0, 100, 0, "instock")}}};
  const json updateV = {{"items", {updateItem(v, shirt.id, 80, 0, "instock")}}};
  const json drafts = {{"items", {{{"sku", "N"}, {"name", "n"}, {"regular_price", 5}, {"stock_status", "instock"}}}}};
  const std::string busy = ": نوشتن دیگری در فروشگاه در جریان است؛ پس از پایان آن دوباره تلاش کنید.";
  // label is the prefix of the 409 message; busy is appended to it.
  struct Write {
    const char* route;
    json body;
    std::string label;
  };
  const Write undo{"/woo/undo", json::object(), "بازگرداندن آخرین به‌روزرسانی"};
  struct Case {
    const char* name;
    Write first;
    // stand.hold pauses a matching request until release. Its path may be a pattern, as in
    // products/\d+/variations/batch.
    wcstand::Match held;               // where the first waits in the store
    std::vector<Write> second;         // each refused while it waits (none that would wait there too)
    std::string kindAfter;             // of the record once the first has ended; "" for none
  };
  // In the first case an undo of updateA is held, and the record is consumed by the time it ends.
  // In the second, the update of v is held, and afterwards its one-item record replaces updateA's.
  const Case cases[] = {
      {"an undo under way", undo, {.method = "POST", .path = "products/batch"},
       {{"/woo/update", updateV, "به‌روزرسانی قیمت و موجودی"}}, ""},
      {"an update under way", {"/woo/update", updateV, ""}, {.method = "POST", .path = "products/\\d+/variations/batch"},
       {undo, {"/woo/create-drafts", drafts, "ساخت پیش‌نویس"}, {"/woo/update", updateA, "به‌روزرسانی قیمت و موجودی"}},
       "update"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case first pushes updateA, so there is a record for the undo to act on.
    post(server, "/woo/update", updateA);  // something to take back
    stand.hold(k.held);
    // The first write runs on another thread, so it can block inside the stand while this thread
    // sends the competing writes.
    auto first = std::async(std::launch::async, [&] {
      return server.client().Post(k.first.route, k.first.body.dump(), "application/json");
    });
    // The competing writes are sent only after the first has reached the store, so they cannot run
    // ahead of it.
    ASSERT_TRUE(stand.waitHeld());
    for (const auto& w : k.second) EXPECT_EQ(post(server, w.route, w.body, 409)["error"], w.label + busy) << w.route;
    stand.release();
    auto done = first.get();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->status, 200) << done->body;
    json kept = lastPush(server);
    if (k.kindAfter.empty()) {
      EXPECT_EQ(kept, (json{{"count", 0}}));
    } else {
      EXPECT_EQ(kept["kind"], k.kindAfter);
      EXPECT_EQ(kept["count"], 1);
    }
  }
  // The item count is unchanged from the start, so the create-drafts refused in the second case
  // never made a draft.
  EXPECT_EQ(stand.items().size(), 3u) << "a refused draft was made";
  // v reads 80 from the second case's update. The update refused in the first case never ran.
  EXPECT_EQ(held(v.id)[0], "80") << "only the update that ran wrote the variation";
  EXPECT_EQ(held(a.id)[0], "100");
}

// The record names the store it was made in. After the settings point elsewhere, the undo is
// refused with that store's URL and a keeps the pushed 100.
TEST_F(undo_routes, a_push_to_another_store_is_not_taken_back_here) {
  auto a = stand.add({.name = "a", .sku = "A", .regular_price = "500"});
  saveSettings();
  running_app server(withStore());
  post(server, "/woo/update", {{"items", {updateItem(a, 0, 100, 0, "instock")}}});
  ASSERT_TRUE(save({"https://another.example", "ck_test", "cs_test"}));
  EXPECT_EQ(post(server, "/woo/undo", json::object(), 400)["error"],
            "آخرین به‌روزرسانی در فروشگاه دیگری (" + stand.url() + ") انجام شد؛ بازگرداندن انجام نشد.");
  EXPECT_EQ(stand.item(a.id)["regular_price"], "100");
}

}  // namespace
