/*
 * Tests the route that shows and saves the store's connection settings, by calling woo::config
 * directly with a hand-built Request and draining its reply as a server would send it, and the
 * load() function that reads the saved file back. Each test runs in a fresh private home, so the
 * file lands under its temporary APPDATA. The secret goes into the session's credential store,
 * leaving a "keyring:" reference in the file, or, with no session bus (no_bus), into a "sealed:"
 * value opened with a separate key file. The tests cover address normalisation, refusals, file
 * form and permissions, loss or damage of the protected secret, and whole reads during concurrent
 * saves.
 */
#include "settings.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>

#include "json.h"
#include "private_home.h"

namespace fs = std::filesystem;

namespace {

class settings_test : public private_home {
 protected:
  // The path the route writes and load() reads, below the APPDATA that private_home points into
  // the temporary home.
  fs::path file() const { return root / "appdata" / "SarvelPriceManager" / "woocommerce-readonly.json"; }

  // The value the file holds under "secret", protected or not.
  std::string storedSecret() const { return nlohmann::json::parse(slurp(file())).at("secret"); }
};

// The port the route's requests come in on.
constexpr int ownPort = 19797;

// The route's reply, its body in `body` even when the reply helpers hand it to
// httplib through a content provider, as a running server would send it.
httplib::Response call(const std::string& method, const std::string& body = "") {
  // The Request carries only a method, a body and the local port, so the route sees no headers.
  httplib::Request req;
  req.method = method;
  req.body = body;
  req.local_port = ownPort;
  httplib::Response res;
  woo::config(req, res);
  if (res.content_provider_) {
    httplib::DataSink sink;
    sink.write = [&](const char* data, size_t length) {
      res.body.append(data, length);
      return true;
    };
    // The sink always reports writable so the provider writes everything in one pass.
    sink.is_writable = [] { return true; };
    res.content_provider_(0, res.content_length_, sink);
  }
  return res;
}

std::string post(const std::string& url, const std::string& key, const std::string& secret) {
  // Built with nlohmann so quotes or other special characters in a value are escaped into valid
  // JSON.
  return nlohmann::json{{"url", url}, {"key", key}, {"secret", secret}}.dump();
}

// Throws on a body that is not JSON, which fails the calling test.
nlohmann::json replyOf(const httplib::Response& res) { return nlohmann::json::parse(res.body); }

// What the JSON reader says of a body that is not the settings object.
std::string readerMessage(const std::string& body) {
  // Recomputes the reader's own message for a bad body: the parse error first, then a fixed text
  // for null, then the error json::text gives for the first of "url", "key", "secret" whose value
  // is not text; "" when none applies. For {"url": 5, "key": "ck_2"} this is json::text's error
  // for "url".
  auto doc = json::read(body);
  if (!doc) return doc.error();
  if (doc->is_null()) return "json: expected an object holding \"url\", not null";  // not a save of empty fields
  for (const char* field : {"url", "key", "secret"})
    if (auto value = json::text(*doc, field); !value) return value.error();
  return "";
}

// Runs a case once with the credential store and once without a session bus.
struct protectedBy {
  const char* name;
  const char* prefix;
  bool headless;
};
// The keyring case runs with the session bus and expects "keyring:", the sealed case runs headless
// and expects "sealed:".
const protectedBy protections[] = {{"keyring", "keyring:", false}, {"sealed", "sealed:", true}};

TEST_F(settings_test, get_without_a_file_answers_not_configured) {
  // With no file the route still answers 200, reporting configured false and empty fields, keys in
  // sorted order.
  auto res = call("GET");
  EXPECT_EQ(res.status, 200);
  EXPECT_EQ(res.get_header_value("Content-Type"), "application/json; charset=utf-8");
  EXPECT_EQ(res.body, "{\"configured\":false,\"key\":\"\",\"url\":\"\"}\n");
}

TEST_F(settings_test, the_address_is_stored_normalised) {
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
    // Each save replaces the last, so the GET shows this case's stored address.
    ASSERT_EQ(call("POST", post(c.posted, "ck_1", "cs_1")).status, 200);
    EXPECT_EQ(replyOf(call("GET"))["url"], c.stored);
  }
}

TEST_F(settings_test, the_file_has_its_fixed_form) {
  no_bus headless;
  // PUT is handled like POST; the key's quotes check that the file escapes them.
  auto res = call("PUT", post("shop.example.ir", "ck_\"quoted\"", "cs_1"));
  ASSERT_EQ(res.status, 200);
  EXPECT_EQ(res.body, "{\"ok\":true}\n");
  // The file is two-space indented, fields in url, key, secret order, no final newline; the secret
  // is read back from the file since its protected form is not known in advance.
  EXPECT_EQ(slurp(file()), "{\n  \"url\": \"https://shop.example.ir\",\n  \"key\": \"ck_\\\"quoted\\\"\",\n"
                           "  \"secret\": \"" + storedSecret() + "\"\n}");
}

TEST_F(settings_test, folder_and_file_are_owner_only) {
  no_bus headless;
  // APPDATA points two missing levels deep, so the route must create every parent folder itself.
  scoped_env deeper("APPDATA", (root / "missing" / "parents").string());
  ASSERT_EQ(call("POST", post("shop.ir", "ck_1", "cs_1")).status, 200);
  fs::path folder = root / "missing" / "parents" / "SarvelPriceManager";
  EXPECT_EQ(mode(root / "missing"), 0700u);
  EXPECT_EQ(mode(folder), 0700u);
  EXPECT_EQ(mode(folder / "woocommerce-readonly.json"), 0600u);
  // A single entry shows the route left no temporary file beside the settings file.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
      << "no temporary file is left behind";
}

// Needs the private bus and keyring; the file holds only a "keyring:" reference, secret-tool finds
// the secret under its id, and no file in the temporary home holds the plain secret.
TEST_F(settings_test, the_route_keeps_the_secret_in_the_keyring_and_out_of_the_file) {
  ASSERT_KEYRING();
  ASSERT_EQ(call("POST", post("shop.ir", "ck_1", "cs_in_the_keyring")).status, 200);
  std::string stored = storedSecret();
  ASSERT_TRUE(stored.starts_with("keyring:")) << stored;
  EXPECT_EQ(keyringLookup(stored), "cs_in_the_keyring");
  EXPECT_EQ(filesHolding("cs_in_the_keyring"), std::vector<fs::path>{});
  EXPECT_EQ(load().c.secret, "cs_in_the_keyring");
  auto get = call("GET");
  EXPECT_EQ(get.body, "{\"configured\":true,\"key\":\"ck_1\",\"url\":\"https://shop.ir\"}\n");

  // A new secret replaces the entry; the old one does not linger in the keyring.
  ASSERT_EQ(call("POST", post("shop.ir", "ck_1", "cs_replacement")).status, 200);
  EXPECT_EQ(keyringLookup(storedSecret()), "cs_replacement");
  // The old reference must find nothing once a new secret has replaced it.
  EXPECT_EQ(keyringLookup(stored), "");
}

// For both kinds of protection: a blank or absent secret keeps the stored value byte for byte
// while address and key change; "shop.ir/store" keeps the host of "shop.ir", so the secret stays.
TEST_F(settings_test, a_blank_secret_keeps_the_stored_one) {
  ASSERT_KEYRING();
  for (const auto& p : protections) {
    SCOPED_TRACE(p.name);
    no_bus headless(p.headless);
    ASSERT_EQ(call("POST", post("shop.ir", "ck_old", "cs_kept")).status, 200);
    std::string before = storedSecret();
    ASSERT_EQ(call("POST", post("shop.ir/store", "ck_new", "")).status, 200);
    EXPECT_EQ(storedSecret(), before) << "an unchanged secret is not protected anew";
    EXPECT_EQ(load().c.secret, "cs_kept");
    EXPECT_EQ(call("GET").body, "{\"configured\":true,\"key\":\"ck_new\",\"url\":\"https://shop.ir/store\"}\n");
    // A missing key counts as empty, too.
    ASSERT_EQ(call("POST", R"({"url":"shop.ir/store","key":"ck_new"})").status, 200);
    EXPECT_EQ(load().c.secret, "cs_kept");
    // Removed so the next protection starts with no file.
    fs::remove(file());
  }
}

TEST_F(settings_test, a_blank_secret_stays_only_with_the_same_scheme_host_and_port) {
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

// Expected: a "?" or "#" anywhere in the address refuses it, even with nothing after it, and an
// address naming this server's host and port is refused, whatever the case and even with a user
// part; the same hosts on another port, or with no port, are saved.
TEST_F(settings_test, refuses_an_address_with_a_query_or_fragment_or_of_this_server) {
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
    // Each case starts without a file, so a refusal can be checked as no file appearing.
    std::filesystem::remove(file());
    auto res = call("POST", post(c.url, "ck_1", "cs_1"));
    if (c.error.empty()) {
      EXPECT_EQ(res.status, 200) << res.body;
    } else {
      EXPECT_EQ(res.status, 400);
      EXPECT_EQ(replyOf(res), (nlohmann::json{{"error", c.error}}));
      EXPECT_FALSE(fs::exists(file()));
    }
  }
}

// With no stored secret to keep, a blank one is saved as "", and the settings read as not
// configured though address and key are kept.
TEST_F(settings_test, a_blank_secret_with_no_file_stores_no_secret) {
  no_bus headless;
  ASSERT_EQ(call("POST", post("shop.ir", "ck_1", "")).status, 200);
  EXPECT_EQ(storedSecret(), "");
  EXPECT_EQ(call("GET").body, "{\"configured\":false,\"key\":\"ck_1\",\"url\":\"https://shop.ir\"}\n");
}

// A plain secret written by hand is read as it stands; the next save, even with a blank secret,
// stores it protected, and no file keeps its plain text.
TEST_F(settings_test, a_secret_from_an_older_file_is_used_then_stored_protected) {
  ASSERT_KEYRING();
  const std::string legacy = "cs_legacy_0123456789abcdef0123456789abcdef";
  for (const auto& p : protections) {
    SCOPED_TRACE(p.name);
    no_bus headless(p.headless);
    spit(file(), "{\n  \"url\": \"https://shop.ir\",\n  \"key\": \"ck_1\",\n  \"secret\": \"" + legacy + "\"\n}");
    EXPECT_EQ(load().c.secret, legacy);
    EXPECT_EQ(replyOf(call("GET"))["configured"], true);

    ASSERT_EQ(call("POST", post("shop.ir", "ck_1", "")).status, 200);
    EXPECT_TRUE(storedSecret().starts_with(p.prefix)) << storedSecret();
    EXPECT_EQ(filesHolding(legacy), std::vector<fs::path>{});
    EXPECT_EQ(load().c.secret, legacy);
    fs::remove(file());
  }
}

// Each body is not JSON, null, null followed by more text, not an object, or has a field of the
// wrong type; each gets 400 with the reader's own message and leaves the file unchanged.
TEST_F(settings_test, a_malformed_save_answers_400_and_leaves_the_file_alone) {
  no_bus headless;
  ASSERT_EQ(call("POST", post("shop.ir", "ck_1", "cs_1")).status, 200);
  const std::string before = slurp(file());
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

// APPDATA lies below a regular file, so creating the settings folder fails with ENOTDIR; the 500
// reply carries the system's text for that and never the secret, and nothing is saved.
TEST_F(settings_test, a_folder_that_cannot_be_written_answers_500_with_the_system_message) {
  spit(root / "blocker", "a regular file");
  scoped_env below("APPDATA", (root / "blocker" / "appdata").string());
  ASSERT_KEYRING();
  for (const auto& p : protections) {
    SCOPED_TRACE(p.name);
    no_bus headless(p.headless);
    auto res = call("POST", post("shop.ir", "ck_1", "cs_unsaved"));
    EXPECT_EQ(res.status, 500);
    std::string error = replyOf(res)["error"];
    EXPECT_NE(error.find(std::system_category().message(ENOTDIR)), std::string::npos) << error;
    EXPECT_EQ(res.body.find("cs_unsaved"), std::string::npos);
    EXPECT_EQ(call("GET").body, "{\"configured\":false,\"key\":\"\",\"url\":\"\"}\n");
  }
}

// Expected from load(): no file or unparsable JSON gives an error and empty fields; a field of the
// wrong type gives an error but keeps the other fields; unknown keys are ignored; missing keys
// read as "" without error. configured() needs no error and a non-empty secret.
TEST_F(settings_test, load_reports_what_it_could_not_read) {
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
    EXPECT_EQ(configured(l), !c.failed && !c.fields.secret.empty());
  }
  fs::remove(file());
  // The missing-file error is the file's path followed by the system's message for ENOENT.
  EXPECT_EQ(load().error, file().string() + ": " + std::system_category().message(ENOENT));
}

// One file ends inside the secret's string, the other has a raw tab inside it; each must be
// reported without quoting the secret.
TEST_F(settings_test, a_damaged_file_is_reported_without_its_secret) {
  const std::string legacy = "cs_legacy_0123456789abcdef";
  for (std::string damaged : {"{\"url\": \"https://a.ir\", \"secret\": \"" + legacy,
                              "{\"url\": \"https://a.ir\", \"secret\": \"" + legacy + "\tx\"}"}) {
    SCOPED_TRACE(damaged);
    spit(file(), damaged);
    loaded l = load();
    EXPECT_FALSE(l.error.empty());
    EXPECT_EQ(l.error.find("cs_legacy"), std::string::npos) << l.error;
  }
}

// Losing the keyring entry or the key file leaves the stored reference unopenable; load() then
// gives an empty secret, keeps the key, and names the reason in a fixed message, and the GET reads
// not configured.
TEST_F(settings_test, a_protected_secret_that_cannot_be_opened_reads_as_none) {
  ASSERT_KEYRING();
  const fs::path keyfile = root / "appdata" / "SarvelPriceManagerKeys" / "secret.key";
  struct {
    const char* name;
    bool headless;  // while saving and loading
    void (*lose)(const std::string& stored, const fs::path& keyfile);
    std::string reason;
  } cases[] = {
      {"keyring entry deleted", false,
       [](const std::string& stored, const fs::path&) { keyringClear(stored); },
       "Consumer Secret در مخزن رمزهای سیستم پیدا نشد یا قفل است"},
      {"key file gone", true, [](const std::string&, const fs::path& k) { fs::remove(k); },
       "کلید رمزگشایی Consumer Secret پیدا نشد"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    no_bus headless(c.headless);
    ASSERT_EQ(call("POST", post("shop.ir", "ck_1", "cs_lost")).status, 200);
    c.lose(storedSecret(), keyfile);
    loaded l = load();
    EXPECT_EQ(l.c.secret, "");
    EXPECT_EQ(l.c.key, "ck_1");
    EXPECT_EQ(l.error, "تنظیمات اتصال: " + c.reason + "؛ Consumer Secret را دوباره وارد و ذخیره کنید.");
    EXPECT_EQ(call("GET").body, "{\"configured\":false,\"key\":\"ck_1\",\"url\":\"https://shop.ir\"}\n");
    // Typing the secret again mends it.
    ASSERT_EQ(call("POST", post("shop.ir", "ck_1", "cs_again")).status, 200);
    EXPECT_EQ(load().c.secret, "cs_again");
    fs::remove(file());
  }
}

// Keys of 0, 31, 33 and 4096 bytes all fail to open the secret; the next save writes a fresh
// 32-byte key with mode 0600 that opens the new secret.
TEST_F(settings_test, a_damaged_sealing_key_is_replaced_by_the_next_save) {
  no_bus headless;
  const fs::path keyfile = root / "appdata" / "SarvelPriceManagerKeys" / "secret.key";
  for (const std::string& damaged : {std::string(), std::string(31, 'k'), std::string(33, 'k'), std::string(4096, 'k')}) {
    SCOPED_TRACE("a key of " + std::to_string(damaged.size()) + " bytes");
    ASSERT_EQ(call("POST", post("shop.ir", "ck_1", "cs_before")).status, 200);
    spit(keyfile, damaged);
    EXPECT_EQ(load().c.secret, "") << "a damaged key opened a secret";
    auto res = call("POST", post("shop.ir", "ck_1", "cs_again"));
    EXPECT_EQ(res.status, 200) << res.body;
    EXPECT_EQ(load().c.secret, "cs_again");
    EXPECT_EQ(slurp(keyfile).size(), 32u);
    EXPECT_EQ(mode(keyfile), 0600u);
  }
}

// Saves and reads at once: every read meets one whole save, its address, key
// and secret together, and never a half-written or unparsable file. Saves post
// a new secret each, or (`keepSecret`) a blank one that keeps "cs_0".
void hammer(int writers, int savesEach, int readers, bool keepSecret) {
  // Counts writers still saving; readers loop until it reaches zero, so every read overlaps saves.
  std::atomic<int> writing = writers;
  std::atomic<int> reads = 0;
  std::vector<std::string> failures;
  std::mutex failed;
  auto fail = [&](std::string why) {
    std::lock_guard lock(failed);
    // Only the first five failures are kept, so a broken run does not flood the output.
    if (failures.size() < 5) failures.push_back(std::move(why));
  };
  std::vector<std::thread> threads;
  for (int w = 0; w < writers; ++w)
    threads.emplace_back([&, w] {
      for (int i = 0; i < savesEach; ++i) {
        // A number unique to each save: writer w's i-th save is w * savesEach + i, so writer 1 of
        // 600 saves starts at 600. It goes into address, key and secret alike, so a read can tell
        // whether all three came from one save.
        std::string n = std::to_string(w * savesEach + i);
        auto res = call("POST", post("shop.ir/" + n, "ck_" + n, keepSecret ? "" : "cs_" + n));
        if (res.status != 200) fail("save: " + res.body);
      }
      --writing;
    });
  for (int r = 0; r < readers; ++r)
    threads.emplace_back([&] {
      while (writing > 0) {
        loaded l = load();
        ++reads;
        // Strips the "ck_" prefix to recover the save's number; the min keeps substr in range for
        // a key shorter than three characters.
        std::string n = l.c.key.substr(std::min<size_t>(3, l.c.key.size()));
        // With keepSecret every save posts a blank secret to "shop.ir/n", which keeps the host, so
        // the secret must stay "cs_0".
        if (!l.error.empty() || l.c.url != "https://shop.ir/" + n || l.c.secret != "cs_" + (keepSecret ? "0" : n))
          fail("read: " + l.error + " url=" + l.c.url + " key=" + l.c.key + " secret=" + l.c.secret);
        auto get = call("GET");
        if (get.status != 200 || !replyOf(get)["configured"].get<bool>()) fail("GET: " + get.body);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, std::vector<std::string>{});
  // At least one read must have happened, or the run checked nothing.
  EXPECT_GT(reads.load(), 0);
}

TEST_F(settings_test, reads_during_saves_see_a_whole_file) {
  no_bus headless;  // sealed values live wholly in the file, so all three fields can be checked together
  // The first save gives readers a whole file with "cs_0" before any writer starts.
  ASSERT_EQ(call("POST", post("shop.ir/0", "ck_0", "cs_0")).status, 200);
  hammer(2, 600, 2, false);
}

TEST_F(settings_test, reads_during_saves_see_a_whole_file_with_the_keyring) {
  ASSERT_KEYRING();
  ASSERT_EQ(call("POST", post("shop.ir/0", "ck_0", "cs_0")).status, 200);
  // Blank secrets here, so each read also checks that the keyring entry saved first still opens.
  hammer(2, 150, 2, true);
}

}  // namespace
