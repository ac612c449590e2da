#pragma once
// The few POSIX calls of the test helpers and the stand-in, for their Windows
// build, where they are included ahead of every source.
#include <windows.h>

#include <stdlib.h>

#include <cstring>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>

inline std::wstring posixWide(const char* s) {
  int n = MultiByteToWideChar(CP_UTF8, 0, s, -1, nullptr, 0);
  std::wstring w(n > 0 ? n - 1 : 0, L'\0');
  if (n > 1) MultiByteToWideChar(CP_UTF8, 0, s, -1, w.data(), n);
  return w;
}

// Variables are set in the process's environment as well as the C library's,
// since the server reads them with GetEnvironmentVariableW.
inline int setenv(const char* name, const char* value, int) {
  std::wstring n = posixWide(name), v = posixWide(value);
  // The C library cannot hold an empty value (it removes the variable); the
  // process's environment, which the server reads, can.
  bool ok = SetEnvironmentVariableW(n.c_str(), v.c_str());
  return ok && _wputenv_s(n.c_str(), v.c_str()) == 0 ? 0 : -1;
}

inline int unsetenv(const char* name) {
  std::wstring n = posixWide(name);
  SetEnvironmentVariableW(n.c_str(), nullptr);
  return _wputenv_s(n.c_str(), L"") == 0 ? 0 : -1;
}

// Replaces the trailing "XXXXXX" of `pattern` and creates that folder.
inline char* mkdtemp(char* pattern) {
  size_t length = std::strlen(pattern);
  if (length < 6) return nullptr;
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    unsigned n = GetCurrentProcessId() * 7919u + GetTickCount() + attempt * 104729u;
    for (size_t i = length - 6; i < length; ++i, n /= 36) pattern[i] = "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36];
    if (CreateDirectoryA(pattern, nullptr)) return pattern;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return nullptr;
  }
  return nullptr;
}

inline std::tm* gmtime_r(const std::time_t* t, std::tm* out) { return gmtime_s(out, t) == 0 ? out : nullptr; }

inline std::time_t timegm(std::tm* tm) { return _mkgmtime(tm); }

inline char* strptime(const char* s, const char* format, std::tm* tm) {
  std::istringstream in(s);
  in.imbue(std::locale::classic());
  in >> std::get_time(tm, format);
  if (in.fail()) return nullptr;
  return const_cast<char*>(s) + (in.eof() ? std::strlen(s) : static_cast<size_t>(in.tellg()));
}
