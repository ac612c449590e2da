// The per-user folders on Windows: APPDATA read as wide text, else the current folder.
#include "platform/userdirs.h"

#include <gtest/gtest.h>

#include "platform/text_windows.h"
#include "private_home.h"

namespace fs = std::filesystem;

namespace {

using userdirs_windows = private_home;

TEST_F(userdirs_windows, appdata_read_as_wide_text_else_the_current_folder) {
  using env = std::optional<std::string>;
  // A path in non-Latin letters, built from wide characters, so the case proves that APPDATA's
  // UTF-8 bytes from wintext::utf8 come back as the same wide path.
  const fs::path persian = L"C:\\Users\\\u0639\u0644\u06cc\\AppData\\Roaming";
  struct {
    const char* name;
    env appdata;
    fs::path root;
  } cases[] = {
      {"APPDATA set", "C:\\Users\\shop\\AppData\\Roaming", L"C:\\Users\\shop\\AppData\\Roaming"},
      {"a Persian user name", wintext::utf8(persian), persian},
      {"APPDATA empty", "", "."},
      {"APPDATA unset", std::nullopt, "."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scoped_env appdata("APPDATA", c.appdata);
    // config() and data() are both expected to return the one root; an empty or unset APPDATA
    // gives ".".
    EXPECT_EQ(userdirs::config(), c.root);
    EXPECT_EQ(userdirs::data(), c.root);
  }
}

}  // namespace
