#pragma once
// Text at the edge of the Windows API. Narrow strings there are in the active
// code page, not UTF-8, so the server speaks to Windows in wide strings and
// turns what comes back into UTF-8 here.
#include <windows.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace wintext {

// UTF-8 to UTF-16; ill-formed bytes become U+FFFD.
std::wstring wide(std::string_view utf8);

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string utf8(std::wstring_view wide);

// A path as UTF-8, whatever the active code page.
inline std::string utf8(const std::filesystem::path& p) { return utf8(std::wstring_view(p.native())); }

// The system's text for `error` in the user's language, as UTF-8 without the
// final full stop and line break; `module` names a DLL whose messages are searched too
// (WinHTTP's, say). Empty when the system has none.
std::string text(DWORD error, const wchar_t* module = nullptr);

// `text`, or "system error <number>" when the system has none.
std::string message(DWORD error);

// The environment variable `name` as wide text; empty when unset.
std::wstring variable(const wchar_t* name);

}  // namespace wintext
