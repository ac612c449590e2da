// The fallback when no credential store answers (a headless machine, no
// session bus): the secret is encrypted and authenticated with libsodium's
// secretbox under a random key made once per user. The key lives, owner-only,
// in a per-user data folder of its own, apart from the settings folder, so that
// a copy of the settings file alone does not give the secret away.
#include <sodium.h>

#include "platform/files.h"
#include "platform/secret_protection.h"
#include "platform/userdirs.h"

namespace fs = std::filesystem;

namespace {

// A folder name of its own, because "APPDATA" makes the data root the same
// folder as the settings root.
fs::path keyfile() { return userdirs::data() / "SarvelPriceManagerKeys" / "secret.key"; }

// Key bytes, wiped from memory when done with.
struct key {
  std::string bytes;
  ~key() { sodium_memzero(bytes.data(), bytes.size()); }
  bool valid() const { return bytes.size() == crypto_secretbox_KEYBYTES; }
};

std::expected<key, std::string> readKey(const fs::path& file) {
  auto bytes = files::read(file);
  if (!bytes) return std::unexpected(bytes.error());
  return key{std::move(*bytes)};
}

// Writes a fresh random key as `file`: in place of a damaged one when
// `replacing`, else only when no key exists yet.
std::expected<void, std::string> makeKey(const fs::path& file, bool replacing) {
  if (auto made = files::mkdirs(file.parent_path()); !made) return made;
  key fresh{std::string(crypto_secretbox_KEYBYTES, '\0')};
  crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(fresh.bytes.data()));
  return replacing ? files::replace(file, fresh.bytes) : files::create(file, fresh.bytes);
}

unsigned char* bytesOf(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }
const unsigned char* bytesOf(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

std::expected<std::string, std::string> hold(std::string_view plain) {
  if (sodium_init() < 0) return std::unexpected(std::string("رمزنگاری سیستم در دسترس نیست"));
  fs::path file = keyfile();
  std::error_code ignored;
  if (!fs::exists(file, ignored))
    if (auto made = makeKey(file, false); !made) return std::unexpected(made.error());
  auto k = readKey(file);
  // A key of the wrong length opens nothing sealed under it, so nothing is lost
  // by replacing it; keeping it would fail this save and every later one.
  if (k && !k->valid()) {
    if (auto made = makeKey(file, true); !made) return std::unexpected(made.error());
    k = readKey(file);
  }
  if (!k) return std::unexpected(k.error());
  if (!k->valid()) return std::unexpected(file.string() + ": کلید رمزگشایی Consumer Secret خراب است");

  // nonce, then the authenticated cipher text
  std::string box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
  unsigned char* nonce = bytesOf(box);
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, bytesOf(plain), plain.size(), nonce,
                        bytesOf(k->bytes));

  std::string text(sodium_base64_ENCODED_LEN(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), bytesOf(box), box.size(), sodium_base64_VARIANT_ORIGINAL);
  text.pop_back();  // the terminating NUL
  return text;
}

std::expected<std::string, std::string> open(std::string_view body) {
  const std::string refused = "Consumer Secret ذخیره\u200cشده با کلید رمزگشایی این کاربر باز نشد";
  if (sodium_init() < 0) return std::unexpected(std::string("رمزنگاری سیستم در دسترس نیست"));
  std::string box(body.size(), '\0');
  size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(bytesOf(box), box.size(), body.data(), body.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != body.data() + body.size() || length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
    return std::unexpected(refused);

  fs::path file = keyfile();
  std::error_code ignored;
  if (!fs::exists(file, ignored)) return std::unexpected(std::string("کلید رمزگشایی Consumer Secret پیدا نشد"));
  auto k = readKey(file);
  if (!k) return std::unexpected("کلید رمزگشایی Consumer Secret خوانده نشد (" + k.error() + ")");
  if (!k->valid()) return std::unexpected(refused);

  const unsigned char* nonce = bytesOf(box);
  std::string plain(length - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
  if (crypto_secretbox_open_easy(bytesOf(plain), nonce + crypto_secretbox_NONCEBYTES,
                                 length - crypto_secretbox_NONCEBYTES, nonce, bytesOf(k->bytes)) != 0)
    return std::unexpected(refused);
  return plain;
}

// The sealed secret lives wholly in the settings file.
void discard(std::string_view) {}

}  // namespace

namespace secret {
const protection sealed{"sealed:", hold, open, discard};
}
