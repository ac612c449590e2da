// The launch token in the settings folder: made once, kept across starts, a
// damaged file replaced, and the comparison that refuses every other text.
#include <gtest/gtest.h>

#include "launch_token.h"
#include "private_home.h"

namespace {

using launch_token = private_home;

bool wellFormed(const std::string& token) {
  return token.size() == 64 && token.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST_F(launch_token, is_made_once_and_kept) {
  auto first = launch::userToken();
  ASSERT_TRUE(first) << first.error();
  EXPECT_TRUE(wellFormed(*first)) << *first;
  EXPECT_EQ(slurp(launch::tokenFile()), *first);
  EXPECT_EQ(launch::tokenFile().parent_path(), root / "appdata" / "SarvelPriceManager");
  auto again = launch::userToken();
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *first);
}

TEST_F(launch_token, a_file_without_a_token_is_replaced_by_a_new_one) {
  auto first = launch::userToken();
  ASSERT_TRUE(first);
  for (const std::string& damaged :
       std::vector<std::string>{"", "not a token", first->substr(1), *first + "\n", std::string(64, 'G')}) {
    spit(launch::tokenFile(), damaged);
    auto made = launch::userToken();
    ASSERT_TRUE(made) << made.error();
    EXPECT_TRUE(wellFormed(*made)) << *made;
    EXPECT_NE(*made, *first);
    EXPECT_EQ(slurp(launch::tokenFile()), *made);
  }
}

TEST_F(launch_token, a_folder_it_cannot_make_is_reported) {
  spit(root / "appdata", "a file where the folder would be");
  auto made = launch::userToken();
  ASSERT_FALSE(made);
  EXPECT_NE(made.error().find("SarvelPriceManager: "), std::string::npos) << made.error();
}

TEST(launch_token_matches, only_the_very_token) {
  const std::string token(64, 'a');
  EXPECT_TRUE(launch::matches(token, token));
  for (const std::string& other : {std::string(), std::string(63, 'a'), std::string(65, 'a'),
                                   std::string(63, 'a') + "b", "b" + std::string(63, 'a'), std::string(64, 'A')})
    EXPECT_FALSE(launch::matches(other, token)) << other;
  EXPECT_FALSE(launch::matches("", "")) << "an empty token matches nothing";
}

}  // namespace
