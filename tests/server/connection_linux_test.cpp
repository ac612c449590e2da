// The connection record on Linux: file modes, the secret in the keyring or
// sealed under the per-user key, and what happens when either is lost. Their
// Windows forms are in connection_windows_test.
#include "connection_fixture.h"

#include <cerrno>
#include <system_error>

namespace fs = std::filesystem;

namespace {

using connection_linux = connection_fixture;

// Runs a case once with the credential store and once without a session bus.
struct protectedBy {
  // The name for the trace, the prefix the stored "secret" value must start with, and whether
  // no_bus hides the session bus.
  const char* name;
  const char* prefix;
  bool headless;
};
// With a bus, the secret goes to the keyring; without one, it is sealed, so each case below runs
// under both.
const protectedBy protections[] = {{"keyring", "keyring:", false}, {"sealed", "sealed:", true}};

TEST_F(connection_linux, folder_and_file_are_owner_only) {
  // With no bus, nothing goes to the keyring, and APPDATA points two levels below folders that do
  // not exist yet.
  no_bus headless;
  scoped_env deeper("APPDATA", (root / "missing" / "parents").string());
  ASSERT_EQ(call("POST", post("shop.ir", "ck_1", "cs_1")).status, 200);
  fs::path folder = root / "missing" / "parents" / "SarvelPriceManager";
  // Each folder the save creates, including the missing parent, is owner-only (0700), and the file
  // is 0600.
  EXPECT_EQ(mode(root / "missing"), 0700u);
  EXPECT_EQ(mode(folder), 0700u);
  EXPECT_EQ(mode(folder / "woocommerce-readonly.json"), 0600u);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
      << "no temporary file is left behind";
}

TEST_F(connection_linux, the_route_keeps_the_secret_in_the_keyring_and_out_of_the_file) {
  ASSERT_KEYRING();
  ASSERT_EQ(call("POST", post("shop.ir", "ck_1", "cs_in_the_keyring")).status, 200);
  std::string stored = storedSecret();
  // The file holds only a "keyring:" reference. The secret itself appears in no file, and GET does
  // not return it.
  ASSERT_TRUE(stored.starts_with("keyring:")) << stored;
  EXPECT_EQ(keyringLookup(stored), "cs_in_the_keyring");
  EXPECT_EQ(filesHolding("cs_in_the_keyring"), std::vector<fs::path>{});
  EXPECT_EQ(load().c.secret, "cs_in_the_keyring");
  auto get = call("GET");
  EXPECT_EQ(get.body, "{\"configured\":true,\"key\":\"ck_1\",\"url\":\"https://shop.ir\"}\n");

  // A new secret replaces the entry; the old one does not linger in the keyring.
  ASSERT_EQ(call("POST", post("shop.ir", "ck_1", "cs_replacement")).status, 200);
  // The new reference resolves to the new secret, and the old reference now finds nothing.
  EXPECT_EQ(keyringLookup(storedSecret()), "cs_replacement");
  EXPECT_EQ(keyringLookup(stored), "");
}

TEST_F(connection_linux, a_blank_secret_keeps_the_stored_one) {
  ASSERT_KEYRING();
  for (const auto& p : protections) {
    SCOPED_TRACE(p.name);
    no_bus headless(p.headless);
    ASSERT_EQ(call("POST", post("shop.ir", "ck_old", "cs_kept")).status, 200);
    std::string before = storedSecret();
    ASSERT_EQ(call("POST", post("shop.ir/store", "ck_new", "")).status, 200);
    // A blank secret leaves the stored value byte for byte, while the address and key still
    // change.
    EXPECT_EQ(storedSecret(), before) << "an unchanged secret is not protected anew";
    EXPECT_EQ(load().c.secret, "cs_kept");
    EXPECT_EQ(call("GET").body, "{\"configured\":true,\"key\":\"ck_new\",\"url\":\"https://shop.ir/store\"}\n");
    // A missing key counts as empty, too.
    ASSERT_EQ(call("POST", R"({"url":"shop.ir/store","key":"ck_new"})").status, 200);
    EXPECT_EQ(load().c.secret, "cs_kept");
    // The file is removed, so the next protection starts from no file.
    fs::remove(file());
  }
}

TEST_F(connection_linux, a_secret_from_an_older_file_is_used_then_stored_protected) {
  ASSERT_KEYRING();
  const std::string legacy = "cs_legacy_0123456789abcdef0123456789abcdef";
  for (const auto& p : protections) {
    SCOPED_TRACE(p.name);
    no_bus headless(p.headless);
    // The file is written in the older form, with the secret in plain text under "secret".
    spit(file(), "{\n  \"url\": \"https://shop.ir\",\n  \"key\": \"ck_1\",\n  \"secret\": \"" + legacy + "\"\n}");
    EXPECT_EQ(load().c.secret, legacy);
    EXPECT_EQ(replyOf(call("GET"))["configured"], true);

    // A save with a blank secret keeps the legacy secret, but rewrites it protected. Afterwards,
    // no file holds it in plain text.
    ASSERT_EQ(call("POST", post("shop.ir", "ck_1", "")).status, 200);
    EXPECT_TRUE(storedSecret().starts_with(p.prefix)) << storedSecret();
    EXPECT_EQ(filesHolding(legacy), std::vector<fs::path>{});
    EXPECT_EQ(load().c.secret, legacy);
    fs::remove(file());
  }
}

TEST_F(connection_linux, a_folder_that_cannot_be_written_answers_500_with_the_system_message) {
  // A regular file stands where a folder is needed, so creating the folders below it fails with
  // ENOTDIR.
  spit(root / "blocker", "a regular file");
  scoped_env below("APPDATA", (root / "blocker" / "appdata").string());
  ASSERT_KEYRING();
  for (const auto& p : protections) {
    SCOPED_TRACE(p.name);
    no_bus headless(p.headless);
    auto res = call("POST", post("shop.ir", "ck_1", "cs_unsaved"));
    EXPECT_EQ(res.status, 500);
    std::string error = replyOf(res)["error"];
    // What failed, and where, in Persian around the system's own words.
    EXPECT_EQ(error, "پوشهٔ تنظیمات ساخته نشد، پس تنظیمات ذخیره نشد (" + (root / "blocker" / "appdata").string() +
                         ": " + std::system_category().message(ENOTDIR) + ")");
    // The failed save must not echo the secret, and it must leave the route reporting not
    // configured.
    EXPECT_EQ(res.body.find("cs_unsaved"), std::string::npos);
    EXPECT_EQ(call("GET").body, "{\"configured\":false,\"key\":\"\",\"url\":\"\"}\n");
  }
}

TEST_F(connection_linux, a_protected_secret_that_cannot_be_opened_reads_as_none) {
  ASSERT_KEYRING();
  // The per-user key that sealed secrets depend on when there is no bus.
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
    // A lost keyring entry or key file leaves the secret empty, but keeps the key and address. The
    // load error tells the user to enter the secret again.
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

TEST_F(connection_linux, a_damaged_sealing_key_is_replaced_by_the_next_save) {
  no_bus headless;
  const fs::path keyfile = root / "appdata" / "SarvelPriceManagerKeys" / "secret.key";
  // Keys of 0, 31, 33 and 4096 bytes differ from the 32 bytes a fresh key has. None may open the
  // secret.
  for (const std::string& damaged : {std::string(), std::string(31, 'k'), std::string(33, 'k'), std::string(4096, 'k')}) {
    SCOPED_TRACE("a key of " + std::to_string(damaged.size()) + " bytes");
    ASSERT_EQ(call("POST", post("shop.ir", "ck_1", "cs_before")).status, 200);
    spit(keyfile, damaged);
    EXPECT_EQ(load().c.secret, "") << "a damaged key opened a secret";
    auto res = call("POST", post("shop.ir", "ck_1", "cs_again"));
    EXPECT_EQ(res.status, 200) << res.body;
    EXPECT_EQ(load().c.secret, "cs_again");
    // The next save writes a fresh 32-byte key with mode 0600.
    EXPECT_EQ(slurp(keyfile).size(), 32u);
    EXPECT_EQ(mode(keyfile), 0600u);
  }
}

TEST_F(connection_linux, reads_during_saves_see_a_whole_file_with_the_keyring) {
  ASSERT_KEYRING();
  // The later saves all use hosts under shop.ir, so their blank secrets keep "cs_0". With the
  // keyring, the secret lives outside the file, so `hammer` keeps that one secret and checks the
  // address and key against each other.
  ASSERT_EQ(call("POST", post("shop.ir/0", "ck_0", "cs_0")).status, 200);
  // Two writers make 150 saves each, while two readers load and GET until both writers are done.
  hammer(2, 150, 2, true);
}

}  // namespace
