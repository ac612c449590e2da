// What the serving process asks of Windows: a launcher's command line split back
// into its arguments, and the listening port held exclusively.
#include <winsock2.h>
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include "platform/command_line_windows.h"
#include "platform/system.h"

namespace {

// The launcher's arguments come back out of the command line exactly as
// given, since the program splits it by CommandLineToArgvW's rules.
TEST(system_windows, command_lines_split_back_into_the_same_arguments) {
  const std::vector<std::vector<std::wstring>> cases = {
      {L"rundll32", L"url.dll,FileProtocolHandler", L"http://127.0.0.1:19797/"},
      {L"rundll32", L"http://127.0.0.1:19797/?a=1&b=$(touch x);'q' * | more"},
      {L"p", L"with space", L"", L"tab\there"},
      {L"p", L"say \"hi\"", L"back\\slash", L"trailing\\", L"both \\\"", L"end\\\\"},
      {L"p", L"\u0639\u0644\u06cc"},
  };
  for (const auto& args : cases) {
    std::wstring line = commandLine(args);
    int count = 0;
    wchar_t** split = CommandLineToArgvW(line.c_str(), &count);
    ASSERT_NE(split, nullptr);
    std::vector<std::wstring> back(split, split + count);
    LocalFree(split);
    EXPECT_EQ(back, args) << "command line: " << std::string(line.begin(), line.end());
  }
}

// Meaningful on Windows; under wine a second bind fails whatever the options.
TEST(system_windows, a_second_socket_cannot_bind_the_held_port) {
  auto listener = [] {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    exclusive_port(s);
    return s;
  };
  SOCKET first = listener(), second = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(first, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  ASSERT_EQ(listen(first, 1), 0);
  int length = sizeof at;
  getsockname(first, reinterpret_cast<sockaddr*>(&at), &length);
  // Another program's socket asking for reuse of the address.
  BOOL yes = TRUE;
  setsockopt(second, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof yes);
  EXPECT_NE(bind(second, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  closesocket(first);
  closesocket(second);
}

}  // namespace
