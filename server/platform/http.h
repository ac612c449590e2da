#pragma once
// One HTTP exchange with the store, as the REST client needs it: the only
// place that knows the HTTP library. It follows no redirect (the client
// decides) and verifies TLS certificates. Proxies: on Linux from the
// environment as curl reads them (http_proxy, https_proxy, ALL_PROXY,
// NO_PROXY); on Windows the system's settings.

#include <chrono>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace http {

struct request {
  std::string method;                // "GET", "PUT", "POST"
  std::string url;                   // absolute, query included
  std::string user;                  // HTTP Basic authentication; none when both are empty
  std::string password;
  std::string accept = "application/json";  // the "Accept" header
  std::optional<std::string> body;   // sent as "application/json" when given
  std::chrono::milliseconds timeout = std::chrono::seconds(180);  // from the start to the end of the body
  size_t cap = 33'554'432;           // bytes of body kept; the rest is not read
};

// Reply headers in the order received.
using headers = std::vector<std::pair<std::string, std::string>>;

// The first value of the header `name`, whatever its case; "" when absent.
std::string header(const headers& h, std::string_view name);

// Why a body did not arrive whole.
enum class cut {
  none,     // it did
  timeout,  // the request's time-out passed while it arrived
  cap,      // it was longer than the request's `cap`
  broken,   // the transfer failed otherwise (connection lost, bad encoding)
};

struct reply {
  int status = 0;
  std::string body;  // at most `cap` bytes; what arrived when reading the body failed
  http::headers headers;  // of the final reply
  std::string location;   // a redirect's target, absolute and without user or password; "" when none
  http::cut cut = http::cut::none;
  std::string error;  // the library's message when `cut` is not none
};

// Sends `request` once. Fails with the library's message when no reply
// headers arrived (bad address, name resolution, connection, TLS, time-out);
// once they have, a failure while reading the body cuts the body short and is
// told in `cut` and `error`.
using transport = std::function<std::expected<reply, std::string>(const request&)>;

// libcurl. `ca`, when not empty, is a PEM file of the authorities to trust in
// place of the system's (for a store with a certificate of its own).
// Connections are kept per thread and reused by that thread's next requests.
transport curl(std::filesystem::path ca = {});

// WinHTTP (Windows): certificates checked against the Windows certificate
// store; connections kept in one session for the process.
transport winhttp();

// This system's transport: curl on Linux, WinHTTP on Windows.
transport standard();

}  // namespace http
