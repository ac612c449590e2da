// random.h on Linux: libsodium's generator, already linked for the sealed secret.
#include "platform/random.h"

#include <sodium.h>

std::expected<std::string, std::string> randomBytes(size_t count) {
  if (sodium_init() < 0) return std::unexpected(std::string("رمزنگاری سیستم در دسترس نیست"));
  std::string bytes(count, '\0');
  randombytes_buf(bytes.data(), bytes.size());
  return bytes;
}
