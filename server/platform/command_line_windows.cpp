// Writing a command line that CommandLineToArgvW splits back into the same arguments
// (command_line_windows.h).
#include "platform/command_line_windows.h"

namespace {

// Quotes are needed for spaces, tabs and quotes; backslashes count only before a quote.
void quoted(const std::wstring& arg, std::wstring& out) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    out += arg;
    return;
  }
  out += L'"';
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');  // before the closing quote
  out += L'"';
}

}  // namespace

std::wstring commandLine(const std::vector<std::wstring>& args) {
  std::wstring out;
  for (const auto& arg : args) {
    if (!out.empty()) out += L' ';
    quoted(arg, out);
  }
  return out;
}
