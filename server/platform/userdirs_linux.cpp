// The per-user folders of userdirs.h on Linux: APPDATA, else the XDG variables, else
// the home folder.
#include "platform/userdirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return fs::path(value);
}

// $HOME, else the account database: a program started outside a login shell
// may have no HOME and still belong to a user with a home folder.
std::optional<fs::path> home() {
  if (auto h = variable("HOME")) return h;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && *found->pw_dir != '\0')
    return fs::path(found->pw_dir);
  return std::nullopt;
}

// The freedesktop.org base-directory rule: the variable when it holds an
// absolute path (relative ones are to be ignored), else the default below home.
fs::path base(const char* variableName, const fs::path& belowHome) {
  if (auto appdata = variable("APPDATA")) return *appdata;
  if (auto set = variable(variableName); set && set->is_absolute()) return *set;
  if (auto h = home()) return *h / belowHome;
  return ".";
}

}  // namespace

namespace userdirs {

fs::path config() { return base("XDG_CONFIG_HOME", ".config"); }

fs::path data() { return base("XDG_DATA_HOME", fs::path(".local") / "share"); }

}  // namespace userdirs
