// The consumer secret under Windows' data-protection service, and the forms a
// Linux installation wrote, which cannot be opened here.
#include "platform/secret.h"

#include <gtest/gtest.h>

#include "private_home.h"

namespace {

using secret_windows = private_home;

TEST_F(secret_windows, the_data_protection_service_holds_the_secret_in_the_value) {
  auto stored = secret::protect("cs_0123456789abcdef", "");
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_TRUE(stored->starts_with("dpapi:")) << *stored;
  EXPECT_EQ(stored->find("cs_0123456789abcdef"), std::string::npos);
  EXPECT_EQ(secret::open(*stored), "cs_0123456789abcdef");
  EXPECT_EQ(secret::protect("cs_0123456789abcdef", *stored), stored) << "an unchanged secret keeps its value";
  auto changed = secret::protect("cs_other", *stored);
  ASSERT_TRUE(changed) << changed.error();
  EXPECT_EQ(secret::open(*changed), "cs_other");
}

TEST_F(secret_windows, values_that_cannot_be_opened_here_give_a_reason) {
  const std::string linux = "Consumer Secret در سیستم دیگری (لینوکس) نگه داشته شده و در ویندوز باز نمی\u200cشود";
  const std::string refused = "Consumer Secret ذخیره\u200cشده با کلید ویندوزی این کاربر باز نشد";
  auto good = secret::protect("cs_fragile", "");
  ASSERT_TRUE(good) << good.error();
  std::string altered = *good;
  altered[altered.size() / 2] ^= 1;
  const std::pair<std::string, std::string> cases[] = {
      {"keyring:00000000-0000-4000-8000-000000000000", linux},
      {"sealed:AAAA", linux},
      {altered, refused},
      {*good + "*", refused},
      {"dpapi:", refused},
  };
  for (const auto& [stored, reason] : cases) {
    SCOPED_TRACE(stored);
    auto opened = secret::open(stored);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), reason);
  }
}

TEST_F(secret_windows, values_without_a_protection_prefix_are_the_secret_itself) {
  for (std::string plain : {"", "cs_plain_from_an_old_file", "dpapi", "Dpapi:x"}) {
    SCOPED_TRACE(plain);
    EXPECT_EQ(secret::open(plain), plain);
  }
}

}  // namespace
