// The per-user folders of userdirs.h on Windows: APPDATA read as wide text.
#include <windows.h>

#include <string>

#include "platform/text_windows.h"
#include "platform/userdirs.h"

namespace fs = std::filesystem;

namespace {

// "APPDATA" read as wide text: a user name such as علی is not representable in
// every narrow code page. When it is unset or empty, the current folder.
fs::path appdata() {
  const std::wstring value = wintext::variable(L"APPDATA");
  return value.empty() ? fs::path(".") : fs::path(value);
}

}  // namespace

namespace userdirs {

fs::path config() { return appdata(); }

fs::path data() { return appdata(); }

}  // namespace userdirs
