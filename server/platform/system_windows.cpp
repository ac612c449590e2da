// system.h on Windows: the URL handler started through rundll32 from the system folder,
// SO_EXCLUSIVEADDRUSE; the heap gives memory back by itself.
#include <winsock2.h>
#include <windows.h>

#include <string>

#include "platform/command_line_windows.h"
#include "platform/system.h"
#include "platform/text_windows.h"

void open_browser(const std::string& url) {
  // rundll32 from the system folder by its full path: found by name alone, a
  // rundll32.exe placed beside this program (in Downloads, say) would run instead.
  wchar_t system[MAX_PATH];
  UINT n = GetSystemDirectoryW(system, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return;
  std::wstring program = std::wstring(system, n) + L"\\rundll32.exe";
  std::wstring line = commandLine({L"rundll32", L"url.dll,FileProtocolHandler", wintext::wide(url)});
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION started{};
  // No handles inherited: the browser must not keep the listening socket.
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &started))
    return;
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
}

void exclusive_port(socket_t sock) {
  // SO_REUSEADDR, which httplib also sets by default, would let a second
  // socket take the port over on Windows; SO_EXCLUSIVEADDRUSE alone refuses it.
  BOOL yes = TRUE;
  setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof yes);
}

// The Windows heap decommits what is freed on its own.
void giveBack() {}

// The Windows heap already takes large blocks from the system on their own.
void largeBlocksApart() {}
