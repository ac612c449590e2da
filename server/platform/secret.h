#pragma once
// Keeps the store's consumer secret out of the settings file in the clear.
//
// The file's "secret" value is one of: empty (no secret); a secret written in
// the clear by an older version, read as it stands; or a protected value whose
// prefix names the protection that holds it: on Linux "keyring:" (the
// platform's credential store) or "sealed:" (encrypted under a per-user key
// kept in a file of its own); on Windows "dpapi:" (the user's data-protection
// service), where the Linux forms are known but cannot be opened. WooCommerce
// secrets begin "cs_", so no real secret reads as a protected value.

#include <expected>
#include <string>
#include <string_view>

namespace secret {

// The value to store in place of `plain`, given `kept`, the value the file
// holds now:
// - empty when `plain` is empty;
// - `kept` itself when it is a protected value that opens to `plain`, so that
//   saving an unchanged secret leaves the credential store alone;
// - otherwise `plain` protected anew: in the platform's credential store when
//   one answers, else sealed under the per-user key.
// Fails, with the system's message, only when neither protection can hold it.
// A new protected value may hold resources outside the file: once no file
// names it, release it with `discard`.
std::expected<std::string, std::string> protect(std::string_view plain, std::string_view kept);

// The secret a stored value stands for. A value without a protection prefix is
// returned as it stands. Fails with a Persian reason, one sentence without a
// final full stop, when its protection can no longer open it (keyring entry
// deleted, keyring unreachable, key file gone or replaced).
std::expected<std::string, std::string> open(std::string_view stored);

// Releases what a protected value holds outside the settings file (its
// credential-store entry); does nothing for other values. Failures are ignored:
// at worst an entry nobody names stays behind.
void discard(std::string_view stored);

}  // namespace secret
