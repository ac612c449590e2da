// random.h on Windows: the system's preferred generator through BCrypt.
#include <windows.h>

#include <bcrypt.h>

#include "platform/random.h"

std::expected<std::string, std::string> randomBytes(size_t count) {
  std::string bytes(count, '\0');
  // A null algorithm handle with the system-preferred flag uses the default generator, and any
  // failing status returns the reason instead of the bytes.
  if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(bytes.data()), static_cast<ULONG>(bytes.size()),
                                      BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
    return std::unexpected(std::string("رمزنگاری سیستم در دسترس نیست"));
  return bytes;
}
