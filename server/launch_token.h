#pragma once
// The user's launch token: a random secret kept in the user's own settings
// folder, that only this user's programs can read. The browser is given it once,
// through the launch address, and keeps it as a cookie; the server answers only
// requests that carry it, so another account on the same computer cannot reach
// this user's store through the loopback port.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace launch {

// "launch-token" in the connection settings' folder (connection.h).
std::filesystem::path tokenFile();

// The token in `tokenFile()`: 64 lower-case hexadecimal digits. Made on first
// use, owner-only; a file that holds anything else is replaced by a new token.
// Of two starts racing to make it, both end with the same token. Fails with
// "<path>: <the system's message>", or a Persian sentence when the system has
// no random source.
std::expected<std::string, std::string> userToken();

// Whether `given` is `token`, taking as long whatever their first difference: a
// guesser learns nothing from the time a refusal takes. An empty `token` matches nothing.
bool matches(std::string_view given, std::string_view token);

}  // namespace launch
