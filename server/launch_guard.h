#pragma once
// The guard that lets only the user who started the program in: the browser
// comes in once through the launch address, which carries the user's token
// (launch_token.h), and leaves with the token as a cookie; every other request
// must carry that cookie. It runs after router::refuse, before any body is read.

#include <string>
#include <string_view>

#include <httplib.h>

namespace launch {

// Answers 204 only to a request carrying the cookie: a second start asks it
// whether the server on the port is this user's.
inline constexpr std::string_view whoami = "/whoami";

// The "error" of the guard's JSON refusal; a second start knows by it that the
// server on the port is this program, started by another user.
extern const std::string_view refusedText;

// Where a start sends the browser: "http://<host>:<port>/open?token=<token>".
std::string address(std::string_view host, int port, std::string_view token);

// The cookie carrying `token` for the server on `port`, as a Cookie header writes it.
std::string cookie(int port, std::string_view token);

// Answers `req` (true) or lets it through to routing (false), by its cleaned path:
// - "/open" with the query's "token" equal to `token` and no body: a 302 to
//   "/app/" setting the cookie (HttpOnly, SameSite=Strict, Path=/, kept 400 days,
//   so that a tab restored after a restart still works);
// - "/whoami" with the cookie: 204;
// - anything else with the cookie: through;
// - everything else: 403, the connection closed; a "/woo/", "/keep/" or
//   "/whoami" request gets the JSON error `refusedText`, any other a short
//   Persian page telling the user to open the program from its icon.
// Neither reply ever holds the token but the cookie's own header.
bool guard(const httplib::Request& req, std::string_view token, int port, httplib::Response& res);

}  // namespace launch
