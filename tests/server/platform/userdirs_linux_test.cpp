// The per-user folders on Linux: APPDATA, else the XDG variables, else the home folder.
#include "platform/userdirs.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "private_home.h"

namespace fs = std::filesystem;

namespace {

using userdirs_linux = private_home;

// Each case sets all four variables itself, so the private_home defaults never leak in; "APPDATA
// empty" shows an empty APPDATA is passed over like an unset one, and "XDG folders relative" shows
// a relative XDG path is ignored in favour of the home folder.
TEST_F(userdirs_linux, appdata_wins_then_the_platform_folders) {
  using env = std::optional<std::string>;
  // The "no HOME" case expects folders under the account's home from the password database, not
  // under the temporary home.
  const fs::path account = getpwuid(getuid())->pw_dir;
  struct {
    const char* name;
    env appdata, xdgConfig, xdgData, home;
    fs::path config, data;
  } cases[] = {
      {"APPDATA set", "/a", "/x/config", "/x/data", "/h", "/a", "/a"},
      {"APPDATA empty", "", "/x/config", "/x/data", "/h", "/x/config", "/x/data"},
      {"XDG folders unset", std::nullopt, std::nullopt, std::nullopt, "/h", "/h/.config", "/h/.local/share"},
      {"XDG folders empty", std::nullopt, "", "", "/h", "/h/.config", "/h/.local/share"},
      {"XDG folders relative", std::nullopt, "rel/config", "rel/data", "/h", "/h/.config", "/h/.local/share"},
      {"no HOME", std::nullopt, std::nullopt, std::nullopt, std::nullopt, account / ".config",
       account / ".local/share"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // These scoped_env objects die at the end of each pass, restoring the private_home values
    // before the next case sets its own.
    scoped_env appdata("APPDATA", c.appdata), config("XDG_CONFIG_HOME", c.xdgConfig),
        data("XDG_DATA_HOME", c.xdgData), home("HOME", c.home);
    EXPECT_EQ(userdirs::config(), c.config);
    EXPECT_EQ(userdirs::data(), c.data);
  }
}

}  // namespace
