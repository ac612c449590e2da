// The page compiled into the executable.
#include <gtest/gtest.h>

#include "page.h"

TEST(page, carries_the_bundled_document) {
  EXPECT_NE(page().find("<title>Sarvel Price Manager"), std::string_view::npos);
}
