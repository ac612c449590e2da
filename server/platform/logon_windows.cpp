/*
 * Starts the program at logon through a value under the current user's Run key that holds the
 * executable's quoted path. set writes or deletes that value, on reports whether one is stored,
 * and mend rewrites it only when one exists but names another path, as after the executable has
 * moved.
 */
#include "platform/logon_windows.h"

#include <windows.h>

#include <string>

#include "platform/own_path_windows.h"

namespace logon {
namespace {

constexpr const wchar_t* runKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* name = L"SarvelPriceManager";

// The command Windows runs: the path quoted, as it may hold spaces.
std::wstring command() { return L"\"" + ownPath().wstring() + L"\""; }

// The value as stored; empty when there is none.
std::wstring stored() {
  DWORD size = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, runKey, name, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS)
    return {};
  std::wstring value(size / sizeof(wchar_t), L'\0');
  if (RegGetValueW(HKEY_CURRENT_USER, runKey, name, RRF_RT_REG_SZ, nullptr, value.data(), &size) != ERROR_SUCCESS)
    return {};
  // The stored size counts the terminating NUL, and cutting at the first NUL drops it.
  value.resize(wcsnlen(value.c_str(), value.size()));
  return value;
}

}  // namespace

bool on() { return !stored().empty(); }

void set(bool start) {
  if (!start) {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, runKey, name);
    return;
  }
  const std::wstring value = command();
  RegSetKeyValueW(HKEY_CURRENT_USER, runKey, name, REG_SZ, value.c_str(),
                  static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void mend() {
  const std::wstring now = stored();
  if (!now.empty() && now != command()) set(true);
}

}  // namespace logon
