// UTF-8 and UTF-16 at the edge of the Windows API, and the system's error texts
// (text_windows.h).
#include "platform/text_windows.h"

namespace wintext {

std::wstring wide(std::string_view utf8) {
  // Empty input returns here, because a length of 0 would make the conversion call fail.
  if (utf8.empty()) return {};
  // The first call, with no buffer, returns the length needed in UTF-16 units. The second call
  // fills a string of exactly that length.
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::string text(DWORD error, const wchar_t* module) {
  wchar_t* buffer = nullptr;
  // A module that is not loaded gives a null handle, so only the system's messages are searched.
  HMODULE from = module != nullptr ? GetModuleHandleW(module) : nullptr;
  DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                (from != nullptr ? FORMAT_MESSAGE_FROM_HMODULE : 0);
  // Language 0 lets the system choose the user's language. On failure n is 0, so said is empty and
  // so is the result.
  DWORD n = FormatMessageW(flags, from, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring_view said(buffer != nullptr ? buffer : L"", n);
  // Without the closing full stop, as the C++ library gives the same texts.
  while (!said.empty() && (said.back() == L'\n' || said.back() == L'\r' || said.back() == L' ' || said.back() == L'.'))
    said.remove_suffix(1);
  std::string out = utf8(said);
  // This frees the buffer FormatMessageW allocated; a null buffer is accepted by LocalFree.
  LocalFree(buffer);
  return out;
}

std::string message(DWORD error) {
  std::string said = text(error);
  return said.empty() ? "system error " + std::to_string(error) : said;
}

std::wstring variable(const wchar_t* name) {
  const DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
  // n counts the terminating null, so 0 means unset and 1 means an empty value; both return empty.
  if (n <= 1) return {};
  std::wstring value(n, L'\0');
  // The second call returns the length without the null, so resize drops the terminator.
  value.resize(GetEnvironmentVariableW(name, value.data(), n));
  return value;
}

}  // namespace wintext
