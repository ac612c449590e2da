#pragma once
// One way of holding the consumer secret outside the settings file's clear
// text, as used by secret.cpp. The file's value is `prefix` followed by the
// body that `hold` returns.

#include <expected>
#include <span>
#include <string>
#include <string_view>

struct protection {
  std::string_view prefix;
  // Protects a non-empty secret; the body to store, or why it cannot. Null
  // for a form that is only read here.
  std::expected<std::string, std::string> (*hold)(std::string_view plain);
  // The secret behind a body, or a Persian reason it cannot be opened.
  std::expected<std::string, std::string> (*open)(std::string_view body);
  // Releases what the body holds elsewhere; failures are ignored.
  void (*discard)(std::string_view body);
};

namespace secret {
// The platform's credential store: on Linux the Secret Service
// (secret_linux.cpp), on Windows the user's data-protection service
// (secret_windows.cpp).
extern const protection platform;
// The fallback when no credential store answers (secret_sealed_linux.cpp).
extern const protection sealed;
// This system's protections in order of preference, defined beside `platform`:
// a new secret goes to the first that holds it; a stored one is opened by the
// one its prefix names.
extern const std::span<const protection* const> protections;
}  // namespace secret
