// The price list kept on disk: changes merged into the last complete state, pictures kept once
// and sent back inline, a browser that missed another's changes stopped, damaged or foreign
// files refused and set aside, and dated versions as the clock moves.
#include "keep/kept_list.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>


namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// One day in milliseconds, the unit of now and of the list's clock.
constexpr std::int64_t day = 86'400'000;
// Picture names of 64 characters. changeOf accepts such a name in imageRef, as the last check of
// the file shows.
const std::string red(64, 'a'), blue(64, 'b');

// A fresh folder of the test's own name.
fs::path freshFolder() {
  // The steady-clock count and the test's name keep folders apart between tests and runs. Any
  // leftover folder of the same name is removed first.
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const fs::path folder = fs::temp_directory_path() / ("sarvel-kept-" + std::to_string(stamp) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(folder);
  return folder;
}

// Each test gets its own folder, removed in TearDown, and a kept_list whose clock returns the
// member now. Tests move time by changing now.
class kept : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove_all(folder); }

  // A product in the form a change carries it. imageRef is set only when a picture name is passed.
  static json product(int id, int price, const std::string& picture = "") {
    json p = {{"id", id}, {"name", "کالا " + std::to_string(id)}, {"price", price}};
    if (!picture.empty()) p["imageRef"] = picture;
    return p;
  }
  // A change marked whole: base is the revision it starts from, and products is the complete list.
  static keep::change whole(const std::string& writer, std::int64_t base, json products) {
    return {.writer = writer, .base = base, .whole = true, .products = std::move(products)};
  }
  // Returns the parsed list, or a null json after recording the failure, so the test carries on
  // instead of throwing.
  json listed(const std::string& version = "") {
    auto text = list.list(version);
    EXPECT_TRUE(text) << text.error();
    return text ? json::parse(*text) : json();
  }
  std::vector<int> prices(const json& doc) {
    std::vector<int> out;
    for (const auto& p : doc["products"]) out.push_back(p["price"]);
    return out;
  }

  // Declared before list, which is built from it. Members are initialised in declaration order, so
  // the folder exists as a value before list is constructed.
  fs::path folder = freshFolder();
  std::int64_t now = 1'765'843'200'000;  // 2025-12-16, a Tuesday
  keep::kept_list list{folder, [this] { return now; }};
};

// A partial change on an empty list is refused with a request for the whole list. A whole list
// naming a picture not yet stored is refused with that name under "missing". After putPictures the
// same change becomes revision 1, and each later change on the current base returns the next
// revision.
TEST_F(kept, changes_merge_into_the_kept_list_and_pictures_come_back_inline) {
  EXPECT_EQ(list.summary(), (json{{"count", 0}}));
  EXPECT_EQ(list.apply({.writer = "A", .products = json::array({product(1, 10)})}).error().reply, (json{{"whole", true}}));

  EXPECT_EQ(list.apply(whole("A", 0, {product(1, 10, red), product(2, 20)})).error().reply, (json{{"missing", {red}}}));
  ASSERT_TRUE(list.putPictures({{red, "data:image/jpeg;base64,AAAA"}}));
  EXPECT_EQ(list.apply(whole("A", 0, {product(1, 10, red), product(2, 20)})), 1);

  // Based on revision 1, this change updates product 2, adds product 3, removes product 1 and sets
  // categories, giving revision 2 with prices 25 and 30.
  keep::change part{.writer = "A", .base = 1, .products = {product(2, 25), product(3, 30)}, .removed = {1}};
  part.categories = json::array({"لوازم"});
  EXPECT_EQ(list.apply(part), 2);
  EXPECT_EQ(prices(listed()), (std::vector<int>{25, 30}));
  EXPECT_EQ(listed()["categories"], json::array({"لوازم"}));

  // Product 3 now names red. Red was stored earlier, so no "missing" reply comes back, and the
  // listing shows it inline as imageData with imageRef dropped.
  EXPECT_EQ(list.apply({.writer = "A", .base = 2, .products = {product(3, 30, red)}}), 3);
  const json doc = listed();
  EXPECT_EQ(doc["products"][1]["imageData"], "data:image/jpeg;base64,AAAA");
  EXPECT_FALSE(doc["products"][1].contains("imageRef"));
  EXPECT_EQ(list.summary()["pictures"], json::array({red}));
  EXPECT_EQ(list.summary()["count"], 2);

  keep::kept_list reopened(folder, [this] { return now; });
  EXPECT_EQ(json::parse(*reopened.list("")), doc) << "the disk holds what was kept";
}

// B moves the list to revision 2. A, still on base 1, is refused with 409 and saved_at taken from
// the clock. B, whose own change made revision 2, is accepted on base 1. A's whole change with
// replace set gets past the check.
TEST_F(kept, a_browser_that_missed_another_browsers_change_is_stopped_unless_it_replaces_it) {
  ASSERT_EQ(list.apply(whole("A", 0, {product(1, 10)})), 1);
  ASSERT_EQ(list.apply({.writer = "B", .base = 1, .products = {product(1, 11)}}), 2);
  auto stale = list.apply({.writer = "A", .base = 1, .products = {product(1, 12)}});
  ASSERT_FALSE(stale);
  EXPECT_EQ(stale.error().status, 409);
  EXPECT_EQ(stale.error().reply, (json{{"conflict", true}, {"saved_at", now}}));
  EXPECT_EQ(list.apply({.writer = "B", .base = 1, .products = {product(1, 13)}}), 3) << "tabs of one browser";
  keep::change replacing = whole("A", 1, {product(1, 14)});
  replacing.replace = true;
  EXPECT_EQ(list.apply(replacing), 4);
  EXPECT_EQ(prices(listed()), std::vector<int>{14});
  // Three versions exist by then, newest first. Index 0 is the list A replaced, the one with price
  // 13.
  ASSERT_EQ(list.versions().size(), 3u) << list.versions();
  EXPECT_EQ(prices(listed(list.versions()[0]["name"])), std::vector<int>{13}) << "the replaced list is a version";
}

// Each stored text is written straight into state.json before opening. The list must report the
// matching error in both summary and list, refuse a partial change, and accept a whole one as
// revision 1. After that, the original text must still exist unchanged under a name carrying the
// clock value.
TEST_F(kept, a_damaged_newer_or_foreign_file_is_refused_and_set_aside_never_overwritten) {
  const struct {
    const char* name;
    std::string text;
    std::string error;
  } cases[] = {
      {"cut short", R"({"format":"sarvel-kept-list","version":1,"products":[{"id":1)", "فایل فهرست نگه‌داشته آسیب دیده است"},
      {"newer", R"({"format":"sarvel-kept-list","version":2,"products":[]})",
       "فهرست نگه‌داشته با نسخهٔ تازه‌تری از برنامه نوشته شده است؛ برنامه را به‌روز کنید"},
      {"not ours", R"({"products":[]})", "فایل فهرست نگه‌داشته از این برنامه نیست"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "state.json") << k.text;
    keep::kept_list opened(folder, [this] { return now; });
    EXPECT_EQ(opened.summary(), (json{{"count", 0}, {"error", k.error}}));
    EXPECT_EQ(opened.list("").error(), k.error);
    EXPECT_EQ(opened.apply({.writer = "A", .products = {product(1, 1)}}).error().reply, (json{{"whole", true}}));
    EXPECT_EQ(opened.apply(whole("A", 0, {product(1, 1)})), 1);
    // The set-aside name is built from now, so the file to read back depends on the clock at the
    // moment the whole change was applied.
    std::ifstream aside(folder / ("state.damaged-" + std::to_string(now) + ".json"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), k.text);
  }
}

// One whole list of 40 products, then one change a day for 30 days. Eleven versions remain, 7
// named day- and 4 named week-, newest first and each holding 40 products.
TEST_F(kept, dated_versions_follow_the_clock_and_a_lost_list_never_replaces_them) {
  json many = json::array();
  for (int i = 1; i <= 40; ++i) many.push_back(product(i, i));
  ASSERT_EQ(list.apply(whole("A", 0, many)), 1);
  std::int64_t revision = 1;
  for (int d = 1; d <= 30; ++d) {
    now += day;
    ASSERT_TRUE(list.apply({.writer = "A", .base = revision, .products = {product(1, 100 + d)}}));
    ++revision;
  }
  std::vector<std::string> names;
  for (const auto& v : list.versions()) names.push_back(v["name"]);
  ASSERT_EQ(names.size(), 11u) << list.versions();
  EXPECT_EQ(names[0], "day-2026-01-15");  // the state at the first change of the last day
  EXPECT_EQ(std::count_if(names.begin(), names.end(), [](auto& n) { return n.starts_with("day-"); }), 7);
  EXPECT_EQ(std::count_if(names.begin(), names.end(), [](auto& n) { return n.starts_with("week-"); }), 4);
  EXPECT_EQ(list.versions()[0]["count"], 40);

  // An import gone wrong: most products gone in one change.
  json removed = json::array();
  for (int i = 2; i <= 40; ++i) removed.push_back(i);
  // Removing 39 of 40 products in one change makes the newest version a before- version that still
  // holds all 40.
  ASSERT_TRUE(list.apply({.writer = "A", .base = revision, .removed = removed}));
  const json newest = list.versions()[0];
  EXPECT_TRUE(newest["name"].get<std::string>().starts_with("before-")) << newest;
  EXPECT_EQ(newest["count"], 40);
}

// Red is named only by revision 1, and blue by every change after it. After 40 daily changes, no
// remaining version names red, so its file is gone while blue's stays.
TEST_F(kept, pictures_no_state_names_go_with_the_versions_that_named_them) {
  ASSERT_TRUE(list.putPictures({{red, "r"}, {blue, "b"}}));
  ASSERT_EQ(list.apply(whole("A", 0, {product(1, 1, red)})), 1);
  std::int64_t revision = 1;
  for (int d = 1; d <= 40; ++d) {
    now += day;
    ASSERT_TRUE(list.apply({.writer = "A", .base = revision++, .products = {product(1, 1, blue)}}));
  }
  EXPECT_FALSE(fs::exists(folder / "pictures" / red)) << "no version names it any more";
  EXPECT_TRUE(fs::exists(folder / "pictures" / blue));
}

// changeOf must refuse each of these bodies: one that is not an object, one without a writer, one
// without a base, a product without an id, a product carrying imageData, an imageRef that is a
// path, categories that are not a list, and whole that is not a boolean.
TEST(kept_change, malformed_changes_are_refused) {
  const json cases[] = {
      json::array(),
      {{"base", 0}},
      {{"writer", "A"}},
      {{"writer", "A"}, {"base", 0}, {"products", {{{"name", "بی‌شناسه"}}}}},
      {{"writer", "A"}, {"base", 0}, {"products", {{{"id", 1}, {"imageData", "data:"}}}}},
      {{"writer", "A"}, {"base", 0}, {"products", {{{"id", 1}, {"imageRef", "../../secret"}}}}},
      {{"writer", "A"}, {"base", 0}, {"categories", "x"}},
      {{"writer", "A"}, {"base", 0}, {"whole", "yes"}},
  };
  for (const auto& body : cases) EXPECT_FALSE(keep::changeOf(body)) << body;
  EXPECT_TRUE(keep::changeOf({{"writer", "A"}, {"base", 0}, {"products", {{{"id", 1}, {"imageRef", red}}}}}));
}

}  // namespace
