// The store's HTTP transport on Windows: WinHTTP, which checks certificates
// against the Windows certificate store and takes the proxy the user set up
// for the system (many shops reach their store through one).
#include <winsock2.h>  // before windows.h, for WSAETIMEDOUT
#include <windows.h>
#include <wincrypt.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>
#include <string>

#include "platform/http.h"
#include "platform/location_windows.h"
#include "platform/text_windows.h"

namespace http {
namespace {

using clock = std::chrono::steady_clock;

struct closer {
  void operator()(HINTERNET h) const { WinHttpCloseHandle(h); }
};
using internet = std::unique_ptr<void, closer>;

// WinHTTP's text for `error`; Windows' own English wording of the common ones
// where the system has none (as under wine).
std::unexpected<std::string> failed(DWORD error = GetLastError()) {
  std::string said = wintext::text(error, L"winhttp.dll");
  if (!said.empty()) return std::unexpected(said);
  static const std::pair<DWORD, const char*> known[] = {
      {ERROR_WINHTTP_TIMEOUT, "The operation timed out"},
      {ERROR_WINHTTP_INVALID_URL, "The URL is invalid"},
      {ERROR_WINHTTP_UNRECOGNIZED_SCHEME, "The URL does not use a recognized protocol"},
      {ERROR_WINHTTP_NAME_NOT_RESOLVED, "The server name or address could not be resolved"},
      {ERROR_WINHTTP_CANNOT_CONNECT, "A connection with the server could not be established"},
      {ERROR_WINHTTP_CONNECTION_ERROR, "The connection with the server was terminated abnormally"},
      {ERROR_WINHTTP_INVALID_SERVER_RESPONSE, "The server returned an invalid or unrecognized response"},
      {ERROR_WINHTTP_SECURE_FAILURE, "A security error occurred"},
  };
  for (const auto& [code, text] : known)
    if (code == error) return std::unexpected(std::string(text));
  return std::unexpected(wintext::message(error));
}

// One session for the process: WinHTTP keeps its connections there and lets
// the next request to the same store reuse them. The system's automatic proxy
// (Windows 8.1 and later), else the proxy configured for WinHTTP.
HINTERNET session() {
  static const internet s = [] {
    HINTERNET h = WinHttpOpen(L"SarvelPriceManager", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                              WINHTTP_NO_PROXY_BYPASS, 0);
    if (h == nullptr)
      h = WinHttpOpen(L"SarvelPriceManager", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                      WINHTTP_NO_PROXY_BYPASS, 0);
    if (h != nullptr) {
      DWORD decompress = WINHTTP_DECOMPRESSION_FLAG_ALL;  // whatever it can undo, as curl asks for
      WinHttpSetOption(h, WINHTTP_OPTION_DECOMPRESSION, &decompress, sizeof decompress);
    }
    return internet(h);
  }();
  return s.get();
}

std::string basic(const std::string& user, const std::string& password) {
  std::string pair = user + ":" + password;
  DWORD n = 0;
  const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  CryptBinaryToStringA(reinterpret_cast<const BYTE*>(pair.data()), static_cast<DWORD>(pair.size()), flags, nullptr, &n);
  std::string out(n, '\0');
  CryptBinaryToStringA(reinterpret_cast<const BYTE*>(pair.data()), static_cast<DWORD>(pair.size()), flags, out.data(), &n);
  out.resize(n);
  return "Basic " + out;
}

std::wstring_view strip(std::wstring_view s) {
  while (!s.empty() && (s.front() == L' ' || s.front() == L'\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == L' ' || s.back() == L'\t' || s.back() == L'\r')) s.remove_suffix(1);
  return s;
}

// The final reply's headers, in the order received, from the raw header block.
headers received(HINTERNET request) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                      WINHTTP_NO_HEADER_INDEX);
  std::wstring raw(size / sizeof(wchar_t), L'\0');
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, raw.data(), &size,
                           WINHTTP_NO_HEADER_INDEX))
    return {};
  raw.resize(size / sizeof(wchar_t));
  headers out;
  std::wstring_view rest(raw);
  rest.remove_prefix(std::min(rest.find(L'\n'), rest.size()));  // the status line
  while (!rest.empty()) {
    std::wstring_view line = rest.substr(0, rest.find(L'\n'));
    rest.remove_prefix(std::min(line.size() + 1, rest.size()));
    if (size_t colon = line.find(L':'); colon != std::wstring_view::npos)
      out.emplace_back(wintext::utf8(strip(line.substr(0, colon))), wintext::utf8(strip(line.substr(colon + 1))));
  }
  return out;
}

// Milliseconds left before `deadline`, at least 1: WinHTTP takes 0 as "wait forever".
int left(clock::time_point deadline) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
  return static_cast<int>(std::clamp<long long>(ms, 1, INT_MAX));
}

std::expected<reply, std::string> send(const request& r) {
  const clock::time_point deadline = clock::now() + r.timeout;
  HINTERNET s = session();
  if (s == nullptr) return failed();

  std::wstring url = wintext::wide(r.url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts)) return failed();
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)
    return std::unexpected("WinHTTP: only http and https addresses are supported: " + r.url);
  std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring target = std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                        std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (target.empty()) target = L"/";

  internet connection(WinHttpConnect(s, host.c_str(), parts.nPort, 0));
  if (!connection) return failed();
  internet request(WinHttpOpenRequest(connection.get(), wintext::wide(r.method).c_str(), target.c_str(), nullptr,
                                      WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                      parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0));
  if (!request) return failed();
  HINTERNET h = request.get();
  // The client decides about redirects (client.cpp), as with curl.
  DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
  WinHttpSetOption(h, WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);
  // Each phase gets what is left of the whole request's time.
  int ms = left(deadline);
  WinHttpSetTimeouts(h, ms, ms, ms, ms);

  // Basic authentication sent with the first request, as curl does, rather
  // than after a challenge that a store may never send.
  std::wstring lines = L"Accept: " + wintext::wide(r.accept) + L"\r\n";
  if (!r.user.empty() || !r.password.empty())
    lines += L"Authorization: " + wintext::wide(basic(r.user, r.password)) + L"\r\n";
  if (r.body) lines += L"Content-Type: application/json\r\n";
  const std::string body = r.body.value_or("");
  if (!WinHttpSendRequest(h, lines.c_str(), static_cast<DWORD>(lines.size()),
                          body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(body.data()),
                          static_cast<DWORD>(body.size()), static_cast<DWORD>(body.size()), 0) ||
      !WinHttpReceiveResponse(h, nullptr))
    return failed();

  reply out;
  DWORD status = 0, size = sizeof status;
  WinHttpQueryHeaders(h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX, &status,
                      &size, WINHTTP_NO_HEADER_INDEX);
  out.status = static_cast<int>(status);
  out.headers = received(h);
  if (std::string to = header(out.headers, "Location"); out.status >= 300 && out.status < 400 && !to.empty())
    out.location = resolved(r.url, to);

  // The body up to the cap and the deadline; a failure while reading cuts it
  // short and says why, as the curl transport does.
  char buffer[16384];
  for (;;) {
    if (clock::now() >= deadline) {
      out.cut = cut::timeout;
      out.error = failed(ERROR_WINHTTP_TIMEOUT).error();
      break;
    }
    int remaining = left(deadline);
    WinHttpSetOption(h, WINHTTP_OPTION_RECEIVE_TIMEOUT, &remaining, sizeof remaining);
    // One byte past the cap is asked for, to tell a body of exactly `cap` bytes from a longer one.
    DWORD want = static_cast<DWORD>(std::min(sizeof buffer, r.cap + 1 - out.body.size())), got = 0;
    if (!WinHttpReadData(h, buffer, want, &got)) {
      const DWORD error = GetLastError();
      // WinHTTP's own code, or the socket's as wine hands it on.
      out.cut = error == ERROR_WINHTTP_TIMEOUT || error == WSAETIMEDOUT ? cut::timeout : cut::broken;
      out.error = failed(error).error();
      break;
    }
    if (got == 0) break;
    out.body.append(buffer, got);
    if (out.body.size() > r.cap) {
      out.body.resize(r.cap);
      out.cut = cut::cap;
      out.error = "The reply is longer than " + std::to_string(r.cap) + " bytes";
      break;
    }
  }
  return out;
}

}  // namespace

transport winhttp() { return send; }

transport standard() { return winhttp(); }

}  // namespace http
