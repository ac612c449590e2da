// The connection record and its route on every system: the address stored
// normalised, the file's fixed form, what a save refuses, what a load reports,
// and reads that meet only whole saves.
#include "connection_fixture.h"

#include <cerrno>
#include <optional>
#include <system_error>

#include "json.h"

namespace fs = std::filesystem;

namespace {

using connection = connection_fixture;

// What the JSON reader says of a body that is not the settings object.
std::string readerMessage(const std::string& body) {
  // The expected error is whatever json::read and json::text report, so these tests follow the
  // reader's own wording.
  auto doc = json::read(body);
  if (!doc) return doc.error();
  if (doc->is_null()) return "json: expected an object holding \"url\", not null";  // not a save of empty fields
  for (const char* field : {"url", "key", "secret"})
    if (auto value = json::text(*doc, field); !value) return value.error();
  return "";
}

TEST_F(connection, get_without_a_file_answers_not_configured) {
  // With no file, the reply is still 200, with configured false and an empty address and key.
  auto res = call("GET");
  EXPECT_EQ(res.status, 200);
  EXPECT_EQ(res.get_header_value("Content-Type"), "application/json; charset=utf-8");
  EXPECT_EQ(res.body, "{\"configured\":false,\"key\":\"\",\"url\":\"\"}\n");
}

TEST_F(connection, the_address_is_stored_normalised) {
  no_bus headless;
  struct {
    const char* posted;
    const char* stored;
  } cases[] = {
      {"shop.example.ir/", "https://shop.example.ir"},
      {"  http://shop.example.ir/store///  ", "http://shop.example.ir/store"},
      {"", "https://"},
      {"///", "https://"},
      {"https://shop.example.ir", "https://shop.example.ir"},
      {"\u00a0\u2003\tshop.example.ir/\u3000\n", "https://shop.example.ir"},
      {"shop.example.ir/ /", "https://shop.example.ir/ "},
      {"\u200bshop.example.ir", "https://\u200bshop.example.ir"},  // a zero-width space is not white space
      // An address that merely begins with "http" or writes its scheme in
      // capitals still needs a usable scheme.
      {"httpshop.example.ir", "https://httpshop.example.ir"},
      {"http", "https://http"},
      {"HTTPS://Shop.Example.ir/", "HTTPS://Shop.Example.ir"},
      {"Http://shop.example.ir", "Http://shop.example.ir"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.posted);
    ASSERT_EQ(call("POST", post(c.posted, "ck_1", "cs_1")).status, 200);
    EXPECT_EQ(replyOf(call("GET"))["url"], c.stored);
  }
}

TEST_F(connection, the_file_has_its_fixed_form) {
  no_bus headless;
  // PUT saves as POST does. The file has two-space indentation, the keys in the order url, key,
  // secret, escaped quotes and no trailing newline.
  auto res = call("PUT", post("shop.example.ir", "ck_\"quoted\"", "cs_1"));
  ASSERT_EQ(res.status, 200);
  EXPECT_EQ(res.body, "{\"ok\":true}\n");
  EXPECT_EQ(slurp(file()), "{\n  \"url\": \"https://shop.example.ir\",\n  \"key\": \"ck_\\\"quoted\\\"\",\n"
                           "  \"secret\": \"" + storedSecret() + "\"\n}");
}

TEST_F(connection, a_blank_secret_stays_only_with_the_same_scheme_host_and_port) {
  no_bus headless;
  const std::string askAgain = "نشانی فروشگاه تغییر کرده است؛ Consumer Secret را برای نشانی تازه دوباره وارد کنید.";
  struct {
    const char* stored;
    const char* posted;
    const char* secret;  // posted
    bool kept;           // the save is made, with the stored secret when `secret` is blank
  } cases[] = {
      {"shop.ir", "shop.ir/store/", "", true},
      {"shop.ir", "SHOP.IR", "", true},
      {"https://shop.ir", "https://shop.ir:443", "", true},
      {"http://shop.ir:8080/a", "http://Shop.ir:8080/b", "", true},
      {"shop.ir", "other.ir", "", false},
      {"shop.ir", "shop.ir.evil.example", "", false},
      {"https://shop.ir", "http://shop.ir", "", false},
      {"https://shop.ir", "shop.ir:8443", "", false},
      {"http://shop.ir:8080", "http://shop.ir:8081", "", false},
      {"shop.ir", "other.ir", "cs_new", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " -> " + c.posted);
    ASSERT_EQ(call("POST", post(c.stored, "ck_1", "cs_kept")).status, 200);
    const std::string before = slurp(file());
    auto res = call("POST", post(c.posted, "ck_2", c.secret));
    if (c.kept) {
      EXPECT_EQ(res.status, 200) << res.body;
      EXPECT_EQ(load().c.secret, *c.secret ? c.secret : "cs_kept");
    } else {
      EXPECT_EQ(res.status, 400);
      EXPECT_EQ(replyOf(res), (nlohmann::json{{"error", askAgain}}));
      // A refused save leaves the file exactly as it was.
      EXPECT_EQ(slurp(file()), before);
    }
  }
}

TEST_F(connection, refuses_an_address_with_a_query_or_fragment_or_of_this_server) {
  no_bus headless;
  const std::string query = "نشانی فروشگاه نباید ? یا # داشته باشد؛ فقط نشانی سایت را وارد کنید، مانند https://shop.example";
  const std::string self = "این نشانیِ خود این برنامه است، نه فروشگاه؛ نشانی سایت فروشگاه را وارد کنید.";
  struct {
    const char* url;
    std::string error;  // "" when saved
  } cases[] = {
      {"http://127.0.0.1:19797/woo/all#", query},
      {"shop.ir/?lang=fa", query},
      {"shop.ir/#top", query},
      {"shop.ir?", query},
      {"http://127.0.0.1:19797", self},
      {"http://127.0.0.1:19797/app/", self},
      {"HTTP://LocalHost:19797/", self},
      {"127.0.0.1:19797", self},
      {"http://user@localhost:19797", self},
      {"http://127.0.0.1:8080", ""},
      {"http://localhost", ""},
      {"https://shop.ir/", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    std::filesystem::remove(file());
    auto res = call("POST", post(c.url, "ck_1", "cs_1"));
    if (c.error.empty()) {
      EXPECT_EQ(res.status, 200) << res.body;
    } else {
      EXPECT_EQ(res.status, 400);
      EXPECT_EQ(replyOf(res), (nlohmann::json{{"error", c.error}}));
      // The file was removed before each case, so a refusal must leave none behind.
      EXPECT_FALSE(fs::exists(file()));
    }
  }
}

TEST_F(connection, a_blank_secret_with_no_file_stores_no_secret) {
  no_bus headless;
  // With no file to keep a secret from, a blank secret is stored empty, and the route reports not
  // configured.
  ASSERT_EQ(call("POST", post("shop.ir", "ck_1", "")).status, 200);
  EXPECT_EQ(storedSecret(), "");
  EXPECT_EQ(call("GET").body, "{\"configured\":false,\"key\":\"ck_1\",\"url\":\"https://shop.ir\"}\n");
}

TEST_F(connection, a_malformed_save_answers_400_and_leaves_the_file_alone) {
  no_bus headless;
  ASSERT_EQ(call("POST", post("shop.ir", "ck_1", "cs_1")).status, 200);
  const std::string before = slurp(file());
  // These bodies cover empty, truncated and non-JSON text, null, trailing content after null,
  // arrays, a bare string, and fields of the wrong type. Each one gets the reader's own message
  // and leaves the file untouched.
  for (std::string body : {"", "{", "not json", "null", " null {}", "[\"url\"]", "\"shop.ir\"", R"({"url": 5, "key": "ck_2"})",
                           R"({"url": "x", "secret": 12})", R"({"key": ["ck_2"]})"}) {
    SCOPED_TRACE(body);
    auto res = call("POST", body);
    EXPECT_EQ(res.status, 400);
    EXPECT_EQ(res.get_header_value("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(replyOf(res), (nlohmann::json{{"error", readerMessage(body)}}));
    EXPECT_EQ(slurp(file()), before);
  }
}

TEST_F(connection, load_reports_what_it_could_not_read) {
  struct {
    const char* name;
    std::optional<std::string> content;  // nullopt: no file
    conn fields;
    bool failed;
  } cases[] = {
      {"no file", std::nullopt, {}, true},
      {"not JSON", "{\"url\": ", {}, true},
      {"a number under url", R"({"url": 5, "key": "ck_1", "secret": "cs_1"})", {"", "ck_1", "cs_1"}, true},
      {"other keys", R"({"url": "https://a.ir", "key": "ck_1", "secret": "cs_1", "extra": [1]})",
       {"https://a.ir", "ck_1", "cs_1"}, false},
      {"keys missing", R"({"url": "https://a.ir"})", {"https://a.ir", "", ""}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(file());
    if (c.content) spit(file(), *c.content);
    loaded l = load();
    EXPECT_EQ(l.c.url, c.fields.url);
    EXPECT_EQ(l.c.key, c.fields.key);
    EXPECT_EQ(l.c.secret, c.fields.secret);
    EXPECT_EQ(!l.error.empty(), c.failed) << l.error;
    // Configured means loaded without error and with a secret that is not empty.
    EXPECT_EQ(configured(l), !c.failed && !c.fields.secret.empty());
  }
  fs::remove(file());
  // A missing file is reported as its path, followed by the system's message for ENOENT.
  EXPECT_EQ(load().error, file().string() + ": " + std::system_category().message(ENOENT));
}

TEST_F(connection, a_damaged_file_is_reported_without_its_secret) {
  const std::string legacy = "cs_legacy_0123456789abcdef";
  // One file is cut off inside the secret's string, and one has a raw tab in it. Either way, the
  // error must not quote the secret.
  for (std::string damaged : {"{\"url\": \"https://a.ir\", \"secret\": \"" + legacy,
                              "{\"url\": \"https://a.ir\", \"secret\": \"" + legacy + "\tx\"}"}) {
    SCOPED_TRACE(damaged);
    spit(file(), damaged);
    loaded l = load();
    EXPECT_FALSE(l.error.empty());
    EXPECT_EQ(l.error.find("cs_legacy"), std::string::npos) << l.error;
  }
}

TEST_F(connection, reads_during_saves_see_a_whole_file) {
  // Two writers make 600 saves each, each with its own secret, and two readers check that address,
  // key and secret all come from the same save.
  no_bus headless;  // sealed values live wholly in the file, so all three fields can be checked together
  ASSERT_EQ(call("POST", post("shop.ir/0", "ck_0", "cs_0")).status, 200);
  hammer(2, 600, 2, false);
}

}  // namespace
