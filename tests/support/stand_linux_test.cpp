// The WooCommerce stand-in itself: the rest of the tests trust it to answer as a real store does.
// Linux only: its HTTPS needs OpenSSL.

#include "stand.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <set>

#include "tls_linux.h"

using nlohmann::json;
using wcstand::Fault;
using wcstand::Stand;

namespace {

const std::string api = "/wp-json/wc/v3/";

httplib::Client client(const Stand& s, const std::string& key = "ck_test", const std::string& secret = "cs_test") {
  httplib::Client c(s.url());
  if (!key.empty()) c.set_basic_auth(key, secret);
  return c;
}

httplib::Result send(httplib::Client& c, const std::string& method, const std::string& path,
                     const std::string& body = "", const std::string& type = "application/json") {
  if (method == "PUT") return c.Put(path, body, type);
  if (method == "POST") return c.Post(path, body, type);
  if (method == "DELETE") return c.Delete(path);
  return c.Get(path);
}

std::vector<int64_t> ids(const httplib::Result& r) {
  std::vector<int64_t> out;
  for (const auto& item : json::parse(r->body)) out.push_back(item["id"]);
  return out;
}

// The "code" of a WordPress error body; "" for any other body.
std::string codeOf(const std::string& body) {
  json j = json::parse(body, nullptr, false);
  return j.is_object() && j.contains("code") ? j["code"].get<std::string>() : "";
}

}  // namespace

TEST(stand, pages_listings_with_woocommerce_headers) {
  Stand s;
  wcstand::Product shirt{.name = "پیراهن", .type = "variable"};
  for (int i = 1; i <= 30; ++i) shirt.variations.push_back({.sku = "S-" + std::to_string(i)});
  const std::string variations = "products/" + std::to_string(s.add(shirt).id) + "/variations?";
  for (int i = 1; i <= 49; ++i) s.add({.name = "کالا " + std::to_string(i)});
  ASSERT_TRUE(s.start());
  struct Case {
    std::string target;
    size_t items;
    std::string total, pages;
  };
  const Case cases[] = {
      {"products?page=1&per_page=25", 25, "50", "2"},
      {"products?page=2&per_page=25", 25, "50", "2"},
      {"products?page=3&per_page=25", 0, "50", "2"},  // past the last page: an empty array, not an error
      {"products?", 10, "50", "5"},                   // WooCommerce's default page size
      {"products?per_page=100", 50, "50", "1"},
      {variations + "page=1&per_page=25", 25, "30", "2"},
      {variations + "page=2&per_page=25", 5, "30", "2"},
      {"products/999/variations?", 0, "0", "0"},
      {"products/0/variations?", 0, "0", "0"},
  };
  auto c = client(s);
  for (const auto& k : cases) {
    auto r = c.Get(api + k.target);
    ASSERT_TRUE(r) << k.target;
    EXPECT_EQ(r->status, 200) << k.target;
    EXPECT_EQ(json::parse(r->body).size(), k.items) << k.target;
    EXPECT_EQ(r->get_header_value("X-WP-Total"), k.total) << k.target;
    EXPECT_EQ(r->get_header_value("X-WP-TotalPages"), k.pages) << k.target;
  }
}

TEST(stand, refuses_bad_paging_parameters_as_wordpress_does) {
  Stand s;
  ASSERT_TRUE(s.start());
  struct Case {
    std::string query, param, message, code;
    json data = nullptr;  // of the parameter's own error, in "details"
  };
  const Case cases[] = {
      {"per_page=101", "per_page", "per_page must be between 1 (inclusive) and 100 (inclusive)", "rest_out_of_bounds"},
      {"per_page=0", "per_page", "per_page must be between 1 (inclusive) and 100 (inclusive)", "rest_out_of_bounds"},
      {"per_page=abc", "per_page", "per_page is not of type integer.", "rest_invalid_type", {{"param", "per_page"}}},
      {"page=0", "page", "page must be greater than or equal to 1", "rest_out_of_bounds"},
      {"order=up", "order", "order is not one of asc and desc.", "rest_not_in_enum"},
      {"orderby=rank", "orderby", "orderby is not one of date, modified, id, and title.", "rest_not_in_enum"},
      {"include=1,x", "include", "include[1] is not of type integer.", "rest_invalid_type", {{"param", "include[1]"}}},
  };
  auto c = client(s);
  for (const auto& k : cases) {
    auto r = c.Get(api + "products?" + k.query);
    ASSERT_TRUE(r) << k.query;
    EXPECT_EQ(r->status, 400) << k.query;
    json body = json::parse(r->body);
    EXPECT_EQ(body["code"], "rest_invalid_param") << k.query;
    EXPECT_EQ(body["message"], "Invalid parameter(s): " + k.param) << k.query;
    EXPECT_EQ(body["data"]["params"][k.param], k.message) << k.query;
    EXPECT_EQ(body["data"]["details"][k.param], json({{"code", k.code}, {"message", k.message}, {"data", k.data}}))
        << k.query;
  }
  EXPECT_EQ(c.Get(api + "products?per_page=0")->body,
            R"j({"code":"rest_invalid_param","message":"Invalid parameter(s): per_page","data":{"status":400,)j"
            R"j("params":{"per_page":"per_page must be between 1 (inclusive) and 100 (inclusive)"},"details":)j"
            R"j({"per_page":{"code":"rest_out_of_bounds","message":"per_page must be between 1 (inclusive) and 100 )j"
            R"j((inclusive)","data":null}}}})j");
}

TEST(stand, default_order_loses_same_second_ties_and_id_order_does_not) {
  Stand s;
  std::vector<int64_t> added;
  for (int i = 0; i < 120; ++i)  // half the store imported in one second, then one a second
    added.push_back(s.add({.name = "کالا", .created = 1714550400 + (i < 60 ? 0 : i)}).id);
  ASSERT_TRUE(s.start());
  auto c = client(s);
  auto readAll = [&](const std::string& order) {
    std::vector<int64_t> out;
    for (int page = 1; page <= 5; ++page) {
      auto r = c.Get(api + "products?" + order + "page=" + std::to_string(page) + "&per_page=25");
      for (int64_t id : ids(r)) out.push_back(id);
    }
    return out;
  };
  auto byDate = readAll("");
  EXPECT_EQ(byDate.size(), 120u);
  EXPECT_LT(std::set<int64_t>(byDate.begin(), byDate.end()).size(), 120u)
      << "some tied products come twice, others never";
  EXPECT_EQ(ids(c.Get(api + "products?page=4&per_page=25")), ids(c.Get(api + "products?page=4&per_page=25")))
      << "the same page reads the same each time";
  EXPECT_EQ(readAll("order=asc&orderby=id&"), added);
}

TEST(stand, checks_credentials_as_woocommerce_does) {
  struct Case {
    std::string name, key, secret, permissions, method, path;
    int status;
    std::string code;
  };
  const Case cases[] = {
      {"no credentials", "", "", "read_write", "GET", "products", 401, "woocommerce_rest_cannot_view"},
      {"unknown key", "ck_other", "cs_test", "read_write", "GET", "products", 401, "woocommerce_rest_cannot_view"},
      {"wrong secret", "ck_test", "cs_other", "read_write", "GET", "products", 401,
       "woocommerce_rest_authentication_error"},
      {"right key", "ck_test", "cs_test", "read_write", "GET", "products", 200, ""},
      {"read key reading", "ck_test", "cs_test", "read", "GET", "products", 200, ""},
      {"read key writing", "ck_test", "cs_test", "read", "PUT", "products/1", 401,
       "woocommerce_rest_authentication_error"},
      {"write key reading", "ck_test", "cs_test", "write", "GET", "products", 401,
       "woocommerce_rest_authentication_error"},
      {"no credentials writing", "", "", "read_write", "PUT", "products/1", 401, "woocommerce_rest_cannot_edit"},
      {"no credentials creating", "", "", "read_write", "POST", "products", 401, "woocommerce_rest_cannot_create"},
      {"no credentials, unknown item", "", "", "read_write", "PUT", "products/99", 400,
       "woocommerce_rest_product_invalid_id"},
      {"unknown route", "ck_test", "cs_test", "read_write", "GET", "orders", 404, "rest_no_route"},
  };
  for (const auto& k : cases) {
    Stand s({.permissions = k.permissions});
    s.add({.name = "چای"});
    ASSERT_TRUE(s.start()) << k.name;
    auto c = client(s, k.key, k.secret);
    auto r = send(c, k.method, api + k.path, "{}");
    ASSERT_TRUE(r) << k.name;
    EXPECT_EQ(r->status, k.status) << k.name;
    EXPECT_EQ(codeOf(r->body), k.code) << k.name;
  }

  Stand s;
  ASSERT_TRUE(s.start());
  auto anonymous = client(s, "");
  EXPECT_EQ(
      anonymous.Get(api + "products")->body,
      R"({"code":"woocommerce_rest_cannot_view","message":"Sorry, you cannot list resources.","data":{"status":401}})");
  auto wrongSecret = client(s, "ck_test", "nope");
  EXPECT_TRUE(wrongSecret.Get(api + "products")->has_header("WWW-Authenticate"));
}

TEST(stand, put_changes_products_and_variations) {
  Stand s;
  const auto tea = s.add({.name = "چای", .sku = "T1", .regular_price = "100"});
  const auto shirt =
      s.add({.name = "پیراهن",
             .type = "variable",
             .variations = {{.sku = "S-M", .regular_price = "300"}, {.sku = "S-L", .regular_price = "320"}}});
  const int64_t m = shirt.variations[0].id;
  ASSERT_TRUE(s.start());
  auto path = [](int64_t product, int64_t variation = 0) {
    return "products/" + std::to_string(product) + (variation ? "/variations/" + std::to_string(variation) : "");
  };
  struct Step {
    std::string path, body;
    int status;
    std::string code;  // the error's code, "" for a success
    int64_t id;        // the item whose fields are then checked
    json want;
    std::string type = "application/json";
  };
  const Step steps[] = {
      {path(tea.id),
       R"({"regular_price":"120","sale_price":"90","stock_status":"outofstock"})",
       200,
       "",
       tea.id,
       {{"price", "90"},
        {"regular_price", "120"},
        {"sale_price", "90"},
        {"on_sale", true},
        {"stock_status", "outofstock"}}},
      {path(tea.id),
       R"({"sale_price":""})",
       200,
       "",
       tea.id,
       {{"price", "120"}, {"sale_price", ""}, {"on_sale", false}}},
      {path(tea.id), R"({"sale_price":"130"})", 200, "", tea.id, {{"price", "120"}, {"on_sale", false}}},
      {path(shirt.id, m), R"({"regular_price":"250"})", 200, "", m, {{"price", "250"}}},
      {path(shirt.id, m), R"({})", 200, "", shirt.id, {{"price", "250"}}},  // a variable product shows its lowest price
      {path(m), R"({"regular_price":"260"})", 200, "", m, {{"price", "260"}}},  // a variation reached as a product
      {path(tea.id, m), R"({"regular_price":"1"})", 404, "woocommerce_rest_product_variation_invalid_id", m,
       {{"price", "260"}}},
      {path(shirt.id, 999), R"({})", 400, "woocommerce_rest_product_variation_invalid_id", m, {}},
      {path(999), R"({})", 400, "woocommerce_rest_product_invalid_id", m, {}},
      {path(tea.id), R"({"regular_price":120})", 400, "rest_invalid_param", tea.id, {{"regular_price", "120"}}},
      {path(tea.id),
       R"({"stock_status":"available"})",
       400,
       "rest_invalid_param",
       tea.id,
       {{"stock_status", "outofstock"}}},
      {path(tea.id),
       R"({"sku":"s-l","regular_price":"1"})",
       400,
       "product_invalid_sku",
       tea.id,
       {{"sku", "T1"}, {"regular_price", "120"}}},
      {path(tea.id), "{not json", 400, "rest_invalid_json", tea.id, {}},
      {path(tea.id), R"({"regular_price":"1"})", 200, "", tea.id, {{"regular_price", "120"}}, "text/plain"},
  };
  auto c = client(s);
  for (const auto& k : steps) {
    const std::string name = k.path + " " + k.body;
    auto r = c.Put(api + k.path, k.body, k.type);
    ASSERT_TRUE(r) << name;
    EXPECT_EQ(r->status, k.status) << name;
    EXPECT_EQ(codeOf(r->body), k.code) << name;
    json item = s.item(k.id);
    for (const auto& [key, value] : k.want.items()) EXPECT_EQ(item[key], value) << name << ": " << key;
  }
}

TEST(stand, post_creates_products_and_refuses_a_taken_sku) {
  Stand s;
  s.add({.name = "پیراهن", .type = "variable", .variations = {{.sku = "S-M"}}});
  ASSERT_TRUE(s.start());
  auto c = client(s);
  auto r = c.Post(api + "products",
                  R"({"name":"دفتر","sku":"N-1","status":"draft","regular_price":"100","stock_status":"instock"})",
                  "application/json");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 201);
  json made = json::parse(r->body);
  const int64_t id = made["id"];
  EXPECT_EQ(r->get_header_value("Location"), s.url() + api + "products/" + std::to_string(id));
  EXPECT_EQ(made["name"], "دفتر");
  EXPECT_EQ(made["status"], "draft");
  EXPECT_EQ(made["type"], "simple");
  EXPECT_EQ(made["price"], "100");
  EXPECT_EQ(ids(c.Get(api + "products?orderby=id&order=asc")).back(), id) << "drafts are listed too";

  struct Case {
    std::string body;
    std::string code;
  };
  const Case refused[] = {
      {R"({"name":"دفتر دیگر","sku":"n-1"})", "product_invalid_sku"},      // SKUs compare without ASCII case
      {R"({"name":"تی‌شرت","sku":"S-M"})", "product_invalid_sku"},  // a variation's SKU is taken too
      {R"({"name":"دفتر","id":5})", "woocommerce_rest_product_exists"},
      {R"({"name":"دفتر","regular_price":100})", "rest_invalid_param"},
  };
  const size_t before = s.items().size();
  for (const auto& k : refused) {
    auto r = c.Post(api + "products", k.body, "application/json");
    ASSERT_TRUE(r) << k.body;
    EXPECT_EQ(r->status, 400) << k.body;
    EXPECT_EQ(json::parse(r->body)["code"], k.code) << k.body;
  }
  EXPECT_EQ(s.items().size(), before) << "a refused product is not created";
  json taken = json::parse(c.Post(api + "products", R"({"sku":"N-1"})", "application/json")->body);
  EXPECT_EQ(taken["message"], "Invalid or duplicated SKU.");
  EXPECT_EQ(taken["data"], json({{"status", 400}, {"resource_id", id}, {"unique_sku", "N-1-1"}}));
}

TEST(stand, compares_skus_as_the_store_database_does) {
  Stand s;
  const int64_t digits = s.add({.name = "چای", .sku = "۵۰۰۱۰"}).id;
  const int64_t halfSpace = s.add({.name = "قهوه", .sku = "کد123"}).id;
  const int64_t persianYeh = s.add({.name = "نبات", .sku = "علی"}).id;
  const auto shirt = s.add({.name = "پیراهن", .type = "variable", .variations = {{.sku = "SH-1"}}});
  s.add({.name = "کهنه", .sku = "OLD-1", .status = "trash"});
  ASSERT_TRUE(s.start());
  auto c = client(s);
  struct Case {
    std::string sku;
    std::vector<int64_t> found;  // by "?sku="
    int created;                 // what creating a product with this SKU answers
  };
  const Case cases[] = {
      {"50010", {digits}, 400},        // Persian and ASCII digits are one
      {"٥٠٠١٠", {digits}, 400},        // Arabic-Indic digits too
      {"کد‌123", {halfSpace}, 400},  // the half-space is ignored
      {"sh-1", {shirt.variations[0].id}, 400},  // letter case is ignored; variations are searched too
      {"علي", {}, 201},                         // Arabic yeh is not Persian yeh
      {"SH–1", {}, 201},                        // an en dash is not a hyphen
      {"OLD-1", {}, 400},                       // trashed products are not listed
      {"nothing,50010", {digits}, 201},         // a list of SKUs, and the whole text as one
      {"0", {digits, halfSpace, persianYeh, shirt.id}, 201},  // PHP's empty "0": no filter
  };
  for (const auto& k : cases) {
    auto listed = ids(c.Get(api + "products?orderby=id&order=asc&sku=" + httplib::detail::encode_query_param(k.sku)));
    EXPECT_EQ(listed, k.found) << k.sku;
    auto made = c.Post(api + "products", json({{"name", "تازه"}, {"sku", k.sku}}).dump(), "application/json");
    EXPECT_EQ(made->status, k.created) << k.sku << ": " << made->body;
    if (made->status == 201) c.Delete(api + "products/" + json::parse(made->body)["id"].dump() + "?force=true");
  }
  auto taken = c.Put(api + "products/" + std::to_string(halfSpace), R"({"sku":"۵۰۰۱۰"})", "application/json");
  EXPECT_EQ(taken->status, 400);
  EXPECT_EQ(codeOf(taken->body), "product_invalid_sku");
  auto batch = c.Post(api + "products/batch",
                      json({{"create", {{{"name", "دفتر"}, {"sku", "50010"}}}},
                            {"update", {{{"id", persianYeh}, {"sku", "کد‌123"}}}}})
                          .dump(),
                      "application/json");
  json answered = json::parse(batch->body);
  EXPECT_EQ(answered["create"][0]["error"]["code"], "product_invalid_sku");
  EXPECT_EQ(answered["update"][0]["error"]["code"], "product_invalid_sku");
  EXPECT_EQ(s.item(persianYeh)["sku"], "علی");
}

TEST(stand, trashed_products_keep_their_skus_from_new_products) {
  Stand s;
  const auto tea = s.add({.name = "چای", .sku = "T-1"});
  const auto shirt = s.add({.name = "پیراهن", .sku = "SH", .type = "variable", .variations = {{.sku = "SH-M"}}});
  const int64_t coffee = s.add({.name = "قهوه", .sku = "C-1"}).id;
  ASSERT_TRUE(s.start());
  auto c = client(s);
  const std::string teaPath = api + "products/" + std::to_string(tea.id);
  struct Step {
    std::string method, target, body;
    int status;
    std::string code;  // of the error, "" for a success
  };
  const Step steps[] = {
      {"DELETE", teaPath, "", 200, ""},
      {"DELETE", teaPath, "", 410, "woocommerce_rest_already_trashed"},
      {"DELETE", api + "products/" + std::to_string(shirt.id), "", 200, ""},
      {"GET", api + "products/" + std::to_string(shirt.id) + "/variations", "", 200, ""},
      {"POST", api + "products", R"({"name":"چای","sku":"t-1"})", 400, "woocommerce_rest_product_not_created"},
      {"POST", api + "products", R"({"name":"پیراهن","sku":"SH-M"})", 400, "woocommerce_rest_product_not_created"},
      {"PUT", api + "products/" + std::to_string(coffee), R"({"sku":"T-1"})", 200, ""},  // only creating claims it
      {"PUT", api + "products/" + std::to_string(coffee), R"({"sku":"C-1"})", 200, ""},
      {"DELETE", teaPath + "?force=true", "", 200, ""},
      {"POST", api + "products", R"({"name":"چای","sku":"T-1"})", 201, ""},
  };
  for (const auto& k : steps) {
    auto r = send(c, k.method, k.target, k.body);
    ASSERT_TRUE(r) << k.method << " " << k.target;
    EXPECT_EQ(r->status, k.status) << k.method << " " << k.target << " " << k.body << ": " << r->body;
    EXPECT_EQ(codeOf(r->body), k.code) << k.method << " " << k.target << " " << k.body;
  }
  EXPECT_EQ(s.item(shirt.id)["status"], "trash");
  EXPECT_EQ(s.item(shirt.variations[0].id)["status"], "trash") << "the variations go to the trash with their product";
  EXPECT_TRUE(json::parse(c.Get(api + "products/" + std::to_string(shirt.id) + "/variations")->body).empty());

  auto refused = c.Post(api + "products", R"({"name":"پیراهن","sku":"sh"})", "application/json");
  EXPECT_EQ(refused->body,
            R"({"code":"woocommerce_rest_product_not_created","message":"The product with SKU (sh) you are trying to )"
            R"(insert is already present in the lookup table","data":{"status":400}})");
  json batch = json::parse(
      c.Post(api + "products/batch", R"({"create":[{"name":"پیراهن","sku":"SH"},{"name":"کلاه","sku":"H-1"}]})",
             "application/json")
          ->body);
  EXPECT_EQ(batch["create"][0]["error"]["code"], "woocommerce_rest_product_not_created");
  const int64_t hat = batch["create"][1]["id"];
  EXPECT_TRUE(s.item(hat - 1).is_null()) << "the refused product spent its id";

  auto deleted = c.Delete(api + "products/" + std::to_string(coffee) + "?force=true");
  EXPECT_EQ(json::parse(deleted->body)["id"], coffee);
  EXPECT_TRUE(s.item(coffee).is_null());
}

TEST(stand, a_variation_asked_under_another_product_is_not_found) {
  Stand s;
  const int64_t tea = s.add({.name = "چای"}).id;
  const auto shirt =
      s.add({.name = "پیراهن", .type = "variable", .variations = {{.sku = "S-M", .regular_price = "5"}}});
  ASSERT_TRUE(s.start());
  auto c = client(s);
  const std::string target = api + "products/" + std::to_string(tea) + "/variations/" +
                             std::to_string(shirt.variations[0].id);
  for (const std::string method : {"GET", "PUT"}) {
    auto r = send(c, method, target, R"({"regular_price":"9"})");
    ASSERT_TRUE(r) << method;
    EXPECT_EQ(r->status, 404) << method;
    EXPECT_EQ(r->body,
              R"({"code":"woocommerce_rest_product_variation_invalid_id","message":"Invalid ID.",)"
              R"("data":{"status":404}})")
        << method;
  }
  EXPECT_EQ(s.item(shirt.variations[0].id)["regular_price"], "5");
}

TEST(stand, strips_script_tags_from_names_as_wordpress_kses_does) {
  Stand s;
  const int64_t tea = s.add({.name = "چای"}).id;
  ASSERT_TRUE(s.start());
  auto c = client(s);
  struct Case {
    std::string sent, kept;
  };
  const Case cases[] = {
      {"<script>alert(1)</script>چای", "alert(1)چای"},  // kses drops the tags, not the text between
      {"چای <SCRIPT src=\"x.js\"></ script >سبز", "چای سبز"},
      {"چای <b>ممتاز</b> &amp; <span class=\"x\">تازه</span>", "چای <b>ممتاز</b> &amp; <span class=\"x\">تازه</span>"},
  };
  for (const auto& k : cases) {
    auto put = c.Put(api + "products/" + std::to_string(tea), json({{"name", k.sent}}).dump(), "application/json");
    EXPECT_EQ(json::parse(put->body)["name"], k.kept) << k.sent;
    auto made = c.Post(api + "products", json({{"name", k.sent}}).dump(), "application/json");
    EXPECT_EQ(json::parse(made->body)["name"], k.kept) << k.sent;
  }
}

TEST(stand, a_batch_dies_midway_when_php_runs_out_of_time) {
  Stand s;
  std::vector<int64_t> added;
  for (int i = 0; i < 4; ++i) added.push_back(s.add({.name = "کالا", .regular_price = "100"}).id);
  s.fault(wcstand::batchTimeout(2, 1));
  ASSERT_TRUE(s.start());
  auto c = client(s);
  EXPECT_EQ(c.Get(api + "products")->status, 200) << "other requests neither fail nor spend the fault";
  const std::string body = json({{"create", {{{"name", "تازه"}}}},
                                 {"update", {{{"id", added[0]}, {"regular_price", "200"}},
                                             {{"id", added[1]}, {"regular_price", "200"}}}},
                                 {"delete", {added[2]}}})
                               .dump();
  auto died = c.Post(api + "products/batch", body, "application/json");
  EXPECT_EQ(died->status, 500);
  EXPECT_EQ(died->body,
            R"({"code":"internal_server_error","message":"<p>There has been a critical error on this website.<\/p>)"
            R"(<p><a href=\"https:\/\/wordpress.org\/documentation\/article\/faq-troubleshooting\/\">Learn more )"
            R"(about troubleshooting WordPress.<\/a><\/p>","data":{"status":500,"error":{"type":1,"message":)"
            R"("Maximum execution time of 2 seconds exceeded","file":"\/var\/www\/html\/wp-includes\/)"
            R"(class-wpdb.php","line":2351}},"additional_errors":[]})");
  EXPECT_EQ(died->get_header_value("Content-Type"), "application/json; charset=UTF-8");
  EXPECT_EQ(s.items().size(), 5u) << "the create was applied";
  EXPECT_EQ(s.item(added[0])["regular_price"], "200") << "the first update was applied";
  EXPECT_EQ(s.item(added[1])["regular_price"], "100") << "the second was not";
  EXPECT_FALSE(s.item(added[2]).is_null()) << "nor the delete";
  EXPECT_EQ(c.Post(api + "products/batch", body, "application/json")->status, 200) << "spent after one batch";
}

TEST(stand, faults_answer_for_the_store_as_targeted) {
  struct Case {
    std::string name;
    Fault fault;
    std::vector<std::pair<std::string, int>> calls;  // path and query, status answered
  };
  const Case cases[] = {
      {"fails twice, then recovers",
       {.when = {.path = "products"}, .times = 2, .status = 503},
       {{"products", 503}, {"products", 503}, {"products", 200}}},
      {"only page 2",
       {.when = {.path = "products", .page = 2}, .status = 500},
       {{"products?page=1", 200}, {"products?page=2", 500}, {"products", 200}}},
      {"only variation listings",
       {.when = {.path = R"(products/\d+/variations)"}, .status = 404},
       {{"products", 200}, {"products/1", 200}, {"products/1/variations", 404}}},
      {"only writes", {.when = {.method = "PUT"}, .status = 500}, {{"products/1", 200}}},
      {"before the credentials",
       {.when = {.path = "products"}, .status = 200, .body = "[]"},
       {{"products?per_page=500", 200}}},
  };
  for (const auto& k : cases) {
    Stand s;
    s.add({.name = "چای"});
    s.fault(k.fault);
    ASSERT_TRUE(s.start()) << k.name;
    auto c = client(s, k.name == "before the credentials" ? "" : "ck_test");
    for (const auto& [target, status] : k.calls) {
      auto r = c.Get(api + target);
      ASSERT_TRUE(r) << k.name << ": " << target;
      EXPECT_EQ(r->status, status) << k.name << ": " << target;
    }
  }
}

TEST(stand, faults_shape_bodies_and_headers) {
  Stand s;
  for (int i = 0; i < 60; ++i) s.add({.name = "کالا"});
  ASSERT_TRUE(s.start());
  auto c = client(s);
  const std::string page1 = api + "products?orderby=id&page=1&per_page=25",
                    page2 = api + "products?orderby=id&page=2&per_page=25";

  s.fault(wcstand::emptyBody({.path = "products"}, 1));
  auto empty = c.Get(page1);
  EXPECT_EQ(empty->status, 200);
  EXPECT_EQ(empty->body, "");
  EXPECT_EQ(ids(c.Get(page1)).size(), 25u) << "spent after one request";

  s.fault(wcstand::htmlBody({.path = "products"}, 1));
  auto html = c.Get(page1);
  EXPECT_EQ(html->status, 200);
  EXPECT_EQ(html->get_header_value("Content-Type"), "text/html; charset=UTF-8");
  EXPECT_TRUE(html->body.starts_with("<!DOCTYPE html>"));

  s.fault({.when = {.path = "products"}, .times = 1, .ignorePage = true});
  auto ignored = c.Get(page2);
  EXPECT_EQ(ids(ignored), ids(c.Get(page1)));
  EXPECT_EQ(ignored->get_header_value("X-WP-TotalPages"), "3");

  s.fault({.when = {.path = "products"}, .times = 1, .noTotalPages = true});
  auto headerless = c.Get(page1);
  EXPECT_FALSE(headerless->has_header("X-WP-TotalPages"));
  EXPECT_EQ(headerless->get_header_value("X-WP-Total"), "60");
}

TEST(stand, keeps_only_the_fields_asked_unless_told_to_ignore_them) {
  Stand s;
  auto shirt = s.add({.name = "پیراهن", .sku = "S", .type = "variable", .variations = {{.sku = "S-1"}}});
  ASSERT_TRUE(s.start());
  auto c = client(s);
  const std::string variations = api + "products/" + std::to_string(shirt.id) + "/variations";
  struct {
    std::string target;
    bool ignore;
    std::set<std::string> keys;  // of the first item; empty: every key the store renders
  } cases[] = {
      {api + "products?_fields=id,sku,%20name", false, {"id", "name", "sku"}},
      {variations + "?_fields=id,parent_id,nothing", false, {"id", "parent_id"}},
      {api + "products/" + std::to_string(shirt.id) + "?_fields=type", false, {"type"}},
      {api + "products?_fields=id,sku", true, {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.target);
    s.clearFaults();
    if (k.ignore) s.fault({.ignoreFields = true});
    auto r = c.Get(k.target);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200);
    json body = json::parse(r->body);
    const json& item = body.is_array() ? body.at(0) : body;
    std::set<std::string> keys;
    for (const auto& [key, value] : item.items()) keys.insert(key);
    if (k.keys.empty()) EXPECT_GT(keys.size(), 10u);
    else EXPECT_EQ(keys, k.keys);
  }
  s.clearFaults();
  auto refused = c.Get(api + "products?_fields=id&per_page=0");
  EXPECT_EQ(codeOf(refused->body), "rest_invalid_param") << "errors are never filtered";
}

TEST(stand, holds_requests_on_the_latch_until_released) {
  Stand s;
  for (int i = 0; i < 30; ++i) s.add({.name = "کالا"});
  ASSERT_TRUE(s.start());
  s.hold({.path = "products", .page = 2});
  auto held = std::async(std::launch::async, [&] {
    auto c = client(s);
    return c.Get(api + "products?page=2&per_page=25")->status;
  });
  ASSERT_TRUE(s.waitHeld(1));
  auto c = client(s);
  EXPECT_EQ(c.Get(api + "products?page=1&per_page=25")->status, 200) << "requests the hold does not match go on";
  EXPECT_EQ(held.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  EXPECT_EQ(s.log().front().status, 0) << "the held request is logged, unanswered";
  s.release();
  EXPECT_EQ(held.get(), 200);
  EXPECT_EQ(s.held(), 0u);
}

TEST(stand, logs_every_request) {
  Stand s;
  const int64_t id = s.add({.name = "چای"}).id;
  ASSERT_TRUE(s.start());
  auto c = client(s);
  c.Get(api + "products?page=3&per_page=25&search=%DA%86%D8%A7%DB%8C");
  c.Put(api + "products/" + std::to_string(id), R"({"regular_price":"5"})", "application/json");
  auto log = s.log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].method, "GET");
  EXPECT_EQ(log[0].path, "/wp-json/wc/v3/products");
  EXPECT_EQ(log[0].query, "page=3&per_page=25&search=%DA%86%D8%A7%DB%8C");
  EXPECT_EQ(log[0].param("search"), "چای");
  EXPECT_EQ(log[0].header("authorization"), "Basic Y2tfdGVzdDpjc190ZXN0");
  EXPECT_EQ(log[0].status, 200);
  EXPECT_EQ(log[1].method, "PUT");
  EXPECT_EQ(log[1].header("Content-Type"), "application/json");
  EXPECT_EQ(log[1].body, R"({"regular_price":"5"})");
  s.clearLog();
  EXPECT_TRUE(s.log().empty());
}

TEST(stand, serves_https_with_a_throwaway_authority) {
  auto cert = wcstand::makeCert();
  ASSERT_TRUE(cert) << cert.error();
  Stand s({.cert = cert->cert, .privateKey = cert->key});
  ASSERT_TRUE(s.start());
  ASSERT_TRUE(s.url().starts_with("https://127.0.0.1:"));

  httplib::Client trusting(s.url());
  trusting.set_ca_cert_path(cert->ca.string());
  trusting.set_basic_auth("ck_test", "cs_test");
  auto r = trusting.Get(api + "products");
  ASSERT_TRUE(r) << httplib::to_string(r.error());
  EXPECT_EQ(r->status, 200);

  httplib::Client untrusting(s.url());
  EXPECT_FALSE(untrusting.Get(api + "products")) << "a client that does not trust the authority refuses the store";
}

TEST(stand, control_routes_steer_it_from_another_process) {
  Stand s;
  ASSERT_TRUE(s.start());
  httplib::Client control(s.url());
  auto c = client(s);
  struct Step {
    std::string method, path, body;
    int status;
  };
  const Step steps[] = {
      {"PUT", "/__stand/catalog", R"([{"name":"چای","sku":"T1","variations":[{"sku":"T1-S"}]}])", 200},
      {"POST", "/__stand/products", R"({"name":"قهوه","sku":"C1","regular_price":"10"})", 200},
      {"POST", "/__stand/faults",
       R"([{"path":"products","status":418,"times":1},{"path":"products","no_total_pages":true}])", 200},
      {"POST", "/__stand/faults", R"({"path":"(","status":500})", 400},
      {"POST", "/__stand/faults", R"({"status":"500"})", 400},
      {"POST", "/__stand/faults", R"({"path":"nothing","status":429,"headers":{"Retry-After":"3"}})", 200},
      {"POST", "/__stand/faults", R"({"headers":{"Retry-After":3}})", 400},
      {"POST", "/__stand/faults", R"({"batch_partial":0,"times":1})", 200},
      {"POST", "/__stand/faults", R"({"batch_partial":"0"})", 400},
      {"POST", "/__stand/delay", R"({"ms":0})", 200},
      {"POST", "/__stand/delay", R"({"ms":-1})", 400},
      {"PUT", "/__stand/catalog", R"([{"sku":5}])", 400},
  };
  for (const auto& k : steps) {
    auto r = send(control, k.method, k.path, k.body);
    ASSERT_TRUE(r) << k.path << " " << k.body;
    EXPECT_EQ(r->status, k.status) << k.path << " " << k.body << ": " << r->body;
  }
  EXPECT_EQ(json::parse(control.Get("/__stand/items")->body).size(), 3u);
  EXPECT_EQ(json::parse(control.Get("/__stand/items/3")->body)["sku"], "C1");
  EXPECT_EQ(c.Get(api + "products")->status, 418);
  auto listed = c.Get(api + "products");
  EXPECT_EQ(listed->status, 200);
  EXPECT_FALSE(listed->has_header("X-WP-TotalPages"));

  json log = json::parse(control.Get("/__stand/log")->body);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0]["headers"]["authorization"], "Basic Y2tfdGVzdDpjc190ZXN0");
  EXPECT_EQ(log[1]["status"], 200);
  control.Delete("/__stand/log");
  EXPECT_EQ(json::parse(control.Get("/__stand/log")->body).size(), 0u);

  control.Post("/__stand/hold", R"({"path":"products"})", "application/json");
  auto held = std::async(std::launch::async, [&] { return client(s).Get(api + "products")->status; });
  EXPECT_EQ(json::parse(control.Get("/__stand/held?count=1")->body)["held"], 1);
  control.Post("/__stand/release", "", "application/json");
  EXPECT_EQ(held.get(), 200);
  EXPECT_EQ(c.Post(api + "products/batch", R"({"update":[{"id":3,"regular_price":"11"}]})", "application/json")->status,
            500);
  EXPECT_EQ(json::parse(control.Get("/__stand/items/3")->body)["regular_price"], "10");
}

TEST(stand, reads_catalogs_and_names_what_is_wrong) {
  std::ifstream file(std::filesystem::path(__FILE__).parent_path().parent_path() / "support" / "sample.json");
  auto sample = wcstand::readCatalog(json::parse(file));
  ASSERT_TRUE(sample) << sample.error();
  Stand s;
  for (auto& p : *sample) s.add(std::move(p));
  json items = s.items();
  EXPECT_EQ(items.size(), 12u);
  EXPECT_EQ(items[0]["name"], "چای سیاه ممتاز ۵۰۰ گرمی");
  EXPECT_EQ(items[0]["price"], "169000");
  EXPECT_EQ(items[0]["categories"][0]["name"], "نوشیدنی") << "unknown keys pass through";
  EXPECT_EQ(items[0]["date_created"], "2024-03-10T09:00:00");

  struct Case {
    std::string doc, error;
  };
  const Case bad[] = {
      {R"({"name":"x"})", "the catalog is not a JSON array of products"},
      {R"([{"sku":5}])", R"(product 1: "sku" is not a text)"},
      {R"([{"name":"x"},{"id":"7"}])", R"(product 2: "id" is not an integer)"},
      {R"([{"date_created":"yesterday"}])", R"(product 1: "date_created" is not a date such as 2024-05-01T10:00:00)"},
      {R"([{"variations":[{},{"regular_price":9}]}])", R"(product 1 variation 2: "regular_price" is not a text)"},
  };
  for (const auto& k : bad) {
    auto read = wcstand::readCatalog(json::parse(k.doc));
    ASSERT_FALSE(read) << k.doc;
    EXPECT_EQ(read.error(), k.error) << k.doc;
  }
}

TEST(stand, renders_pictures_as_woocommerce_and_serves_its_uploads) {
  auto catalog = wcstand::readCatalog(json::parse(R"([
    {"name": "پیراهن", "type": "variable", "images": ["2024/03/shirt.jpg", "2024/03/back.jpg"],
     "variations": [{"sku": "S", "image": "2024/03/s.png"}, {"sku": "M"}]},
    {"name": "چای"}])"));
  ASSERT_TRUE(catalog) << catalog.error();
  Stand s;
  for (auto& p : *catalog) s.add(std::move(p));
  ASSERT_TRUE(s.start());
  s.upload("2024/03/shirt.jpg", "jpeg", "image/jpeg");
  json items = s.items();
  ASSERT_EQ(items.size(), 4u);
  // Pictures are posts of their own: their ids come from the products' sequence.
  const json shirt = {{"id", 2}, {"date_created", items[0]["date_created"]}, {"date_created_gmt", items[0]["date_created"]},
                      {"date_modified", items[0]["date_created"]}, {"date_modified_gmt", items[0]["date_created"]},
                      {"src", s.url() + "/wp-content/uploads/2024/03/shirt.jpg"}, {"name", "shirt"}, {"alt", ""}};
  EXPECT_EQ(items[0]["images"].size(), 2u);
  EXPECT_EQ(items[0]["images"][0], shirt);
  EXPECT_EQ(items[1]["image"]["src"], s.url() + "/wp-content/uploads/2024/03/s.png");
  EXPECT_TRUE(items[2]["image"].is_null()) << "a variation without a picture of its own";
  EXPECT_EQ(items[3]["images"], json::array());

  auto c = client(s);
  auto got = c.Get("/wp-content/uploads/2024/03/shirt.jpg");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->body, "jpeg");
  EXPECT_EQ(got->get_header_value("Content-Type"), "image/jpeg");
  auto missing = c.Get("/wp-content/uploads/2024/03/back.jpg");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(missing->get_header_value("Content-Type"), "text/html; charset=UTF-8");
}
