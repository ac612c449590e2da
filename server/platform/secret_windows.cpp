// The platform's protection on Windows: the user's data-protection service
// (DPAPI). The settings file holds the protected bytes in Base64; only this
// user, on this machine or with a roaming profile, can open them.
#include <windows.h>
#include <dpapi.h>
#include <wincrypt.h>

#include <memory>

#include "platform/secret_protection.h"

namespace {

// Binds the protected bytes to this program, so that another program's DPAPI
// data cannot be passed off as ours, nor ours opened by a generic call.
const char purpose[] = "SarvelPriceManager.ConsumerSecret";

DATA_BLOB blob(std::string_view s) {
  return {static_cast<DWORD>(s.size()), reinterpret_cast<BYTE*>(const_cast<char*>(s.data()))};
}

struct local_free {
  void operator()(BYTE* p) const { LocalFree(p); }
};

std::string base64(const BYTE* bytes, DWORD size) {
  DWORD n = 0;
  const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  if (!CryptBinaryToStringA(bytes, size, flags, nullptr, &n)) return {};
  std::string text(n, '\0');
  if (!CryptBinaryToStringA(bytes, size, flags, text.data(), &n)) return {};
  text.resize(n);
  return text;
}

const char notHeld[] = "سرویس محافظت از داده‌های ویندوز Consumer Secret را نپذیرفت";

std::expected<std::string, std::string> hold(std::string_view plain) {
  DATA_BLOB in = blob(plain), entropy = blob(purpose), out{};
  if (!CryptProtectData(&in, L"Sarvel Price Manager", &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
    return std::unexpected(std::string(notHeld));
  std::unique_ptr<BYTE, local_free> owned(out.pbData);
  std::string text = base64(out.pbData, out.cbData);
  if (text.empty()) return std::unexpected(std::string(notHeld));
  return text;
}

std::expected<std::string, std::string> open(std::string_view body) {
  const std::string refused = "Consumer Secret ذخیره\u200cشده با کلید ویندوزی این کاربر باز نشد";
  // Windows' decoder passes over stray characters; a value with any was not written here.
  if (body.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") != std::string_view::npos)
    return std::unexpected(refused);
  DWORD size = 0;
  const DWORD flags = CRYPT_STRING_BASE64;
  std::string bytes;
  if (!CryptStringToBinaryA(body.data(), static_cast<DWORD>(body.size()), flags, nullptr, &size, nullptr, nullptr))
    return std::unexpected(refused);
  bytes.resize(size);
  if (!CryptStringToBinaryA(body.data(), static_cast<DWORD>(body.size()), flags,
                            reinterpret_cast<BYTE*>(bytes.data()), &size, nullptr, nullptr))
    return std::unexpected(refused);
  bytes.resize(size);
  DATA_BLOB in = blob(bytes), entropy = blob(purpose), out{};
  if (!CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
    return std::unexpected(refused);
  std::unique_ptr<BYTE, local_free> owned(out.pbData);
  std::string plain(reinterpret_cast<const char*>(out.pbData), out.cbData);
  SecureZeroMemory(out.pbData, out.cbData);
  return plain;
}

// The protected bytes live wholly in the settings file.
void discard(std::string_view) {}

// Forms written on Linux: their keyring entry or key file is not on this machine.
std::expected<std::string, std::string> elsewhere(std::string_view) {
  return std::unexpected(std::string("Consumer Secret در سیستم دیگری (لینوکس) نگه داشته شده و در ویندوز باز نمی\u200cشود"));
}

const protection keyring{"keyring:", nullptr, elsewhere, discard};
const protection sealedElsewhere{"sealed:", nullptr, elsewhere, discard};

}  // namespace

namespace secret {
const protection platform{"dpapi:", hold, open, discard};

// DPAPI alone holds new secrets; the Linux forms are recognised so that they
// read as "cannot be opened" rather than as a secret in the clear.
constexpr const protection* order[] = {&platform, &keyring, &sealedElsewhere};
constinit const std::span<const protection* const> protections(order);
}  // namespace secret
