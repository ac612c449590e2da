// The consumer secret on Linux: in the keyring, or sealed under a per-user key
// when no keyring answers.
#include "platform/secret.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <thread>

#include "private_home.h"

namespace fs = std::filesystem;

namespace {

class secret_linux : public private_home {
 protected:
  fs::path keyfile() const { return root / "appdata" / "SarvelPriceManagerKeys" / "secret.key"; }
};

TEST_F(secret_linux, credential_store_holds_the_secret_and_the_value_only_names_it) {
  ASSERT_KEYRING();
  auto stored = secret::protect("cs_0123456789abcdef", "");
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_TRUE(stored->starts_with("keyring:")) << *stored;
  EXPECT_EQ(stored->find("cs_0123456789abcdef"), std::string::npos);
  EXPECT_EQ(keyringLookup(*stored), "cs_0123456789abcdef");
  EXPECT_EQ(secret::open(*stored), "cs_0123456789abcdef");
  EXPECT_FALSE(fs::exists(keyfile())) << "no sealing key is made while the credential store answers";

  secret::discard(*stored);
  EXPECT_EQ(keyringLookup(*stored), "");
  auto gone = secret::open(*stored);
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error(), "Consumer Secret در مخزن رمزهای سیستم پیدا نشد یا قفل است");
}

TEST_F(secret_linux, without_a_session_bus_the_secret_is_sealed_under_a_private_key) {
  no_bus headless;
  auto stored = secret::protect("cs_sealed_secret", "");
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_TRUE(stored->starts_with("sealed:")) << *stored;
  EXPECT_EQ(stored->find("cs_sealed_secret"), std::string::npos);
  EXPECT_EQ(secret::open(*stored), "cs_sealed_secret");
  EXPECT_EQ(slurp(keyfile()).size(), crypto_secretbox_KEYBYTES);
  EXPECT_EQ(mode(keyfile()), 0600u);
  EXPECT_EQ(mode(keyfile().parent_path()), 0700u);
  EXPECT_NE(secret::protect("cs_sealed_secret", ""), stored) << "each sealing takes a fresh nonce";
}

TEST_F(secret_linux, an_unchanged_secret_keeps_its_stored_value) {
  ASSERT_KEYRING();
  for (bool headless : {false, true}) {
    SCOPED_TRACE(headless ? "sealed" : "keyring");
    no_bus bus(headless);
    auto first = secret::protect("cs_same", "");
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(secret::protect("cs_same", *first), first);
    auto changed = secret::protect("cs_other", *first);
    ASSERT_TRUE(changed);
    EXPECT_NE(changed, first);
    EXPECT_EQ(secret::open(*changed), "cs_other");
    EXPECT_EQ(secret::open(*first), "cs_same") << "the caller, not protect, releases the old value";
    secret::discard(*first);
    secret::discard(*changed);
  }
}

TEST_F(secret_linux, values_without_a_protection_prefix_are_the_secret_itself) {
  for (std::string plain : {"", "cs_plain_from_an_old_file", "keyring", "sealed", "Sealed:x"}) {
    SCOPED_TRACE(plain);
    EXPECT_EQ(secret::open(plain), plain);
    secret::discard(plain);  // nothing to release, nothing to break
  }
  auto empty = secret::protect("", "sealed:whatever");
  EXPECT_EQ(empty, "");
}

TEST_F(secret_linux, a_sealed_value_that_can_no_longer_be_opened_gives_a_reason) {
  const std::string missing = "کلید رمزگشایی Consumer Secret پیدا نشد";
  const std::string refused = "Consumer Secret ذخیره\u200cشده با کلید رمزگشایی این کاربر باز نشد";
  struct breakage {
    const char* name;
    void (*apply)(const fs::path& keyfile, std::string& stored);
    std::string reason;
  };
  const breakage cases[] = {
      {"key file removed", [](const fs::path& k, std::string&) { fs::remove(k); }, missing},
      {"key file replaced", [](const fs::path& k, std::string&) { spit(k, std::string(32, 'k')); }, refused},
      {"key file cut short", [](const fs::path& k, std::string&) { spit(k, "short"); }, refused},
      {"value altered", [](const fs::path&, std::string& s) { s[s.size() / 2] ^= 1; }, refused},
      {"value not base64", [](const fs::path&, std::string& s) { s += "*"; }, refused},
      {"value cut short", [](const fs::path&, std::string& s) { s = "sealed:AAAA"; }, refused},
  };
  no_bus headless;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(keyfile());
    auto stored = secret::protect("cs_fragile", "");
    ASSERT_TRUE(stored) << stored.error();
    c.apply(keyfile(), *stored);
    auto opened = secret::open(*stored);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), c.reason);
  }
}

TEST_F(secret_linux, a_keyring_value_cannot_be_opened_without_a_session_bus) {
  no_bus headless;
  auto opened = secret::open("keyring:00000000-0000-4000-8000-000000000000");
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), "مخزن رمزهای سیستم در دسترس نیست");
}

TEST_F(secret_linux, first_sealings_racing_share_one_key) {
  no_bus headless;
  std::vector<std::expected<std::string, std::string>> stored(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < stored.size(); ++i)
    threads.emplace_back([&, i] { stored[i] = secret::protect("cs_racer_" + std::to_string(i), ""); });
  for (auto& t : threads) t.join();
  for (size_t i = 0; i < stored.size(); ++i) {
    ASSERT_TRUE(stored[i]) << stored[i].error();
    EXPECT_EQ(secret::open(*stored[i]), "cs_racer_" + std::to_string(i));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(keyfile().parent_path()), fs::directory_iterator()), 1)
      << "no temporary file is left beside the key";
}

TEST_F(secret_linux, sealing_fails_with_the_system_message_when_the_key_cannot_be_kept) {
  no_bus headless;
  spit(root / "blocker", "a regular file");
  scoped_env below("APPDATA", (root / "blocker" / "appdata").string());
  auto stored = secret::protect("cs_nowhere", "");
  ASSERT_FALSE(stored);
  EXPECT_NE(stored.error().find(std::system_category().message(ENOTDIR)), std::string::npos) << stored.error();
  EXPECT_EQ(stored.error().find("cs_nowhere"), std::string::npos);
}

}  // namespace
