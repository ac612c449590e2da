// Choosing a protection (secret.h): by a stored value's prefix, or the first of this
// system's protections that holds a new secret.
#include "platform/secret.h"

#include "platform/secret_protection.h"

namespace secret {

namespace {

const protection* holder(std::string_view stored) {
  for (const protection* p : protections)
    if (stored.starts_with(p->prefix)) return p;
  return nullptr;
}

}  // namespace

std::expected<std::string, std::string> open(std::string_view stored) {
  const protection* p = holder(stored);
  if (p == nullptr) return std::string(stored);
  return p->open(stored.substr(p->prefix.size()));
}

std::expected<std::string, std::string> protect(std::string_view plain, std::string_view kept) {
  if (plain.empty()) return std::string();
  if (holder(kept) != nullptr) {
    auto was = open(kept);
    if (was && *was == plain) return std::string(kept);
  }
  std::string why;
  for (const protection* p : protections) {
    if (p->hold == nullptr) continue;
    auto body = p->hold(plain);
    if (body) return std::string(p->prefix) + *body;
    why = body.error();
  }
  return std::unexpected(why);
}

void discard(std::string_view stored) {
  if (const protection* p = holder(stored)) p->discard(stored.substr(p->prefix.size()));
}

}  // namespace secret
