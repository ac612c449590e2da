// The platform's credential store on Linux: the Secret Service (GNOME Keyring,
// KWallet and the like) through libsecret. The settings file keeps only a
// random id naming the keyring item that holds the secret.
#include <libsecret/secret.h>

#include <cstdlib>
#include <memory>

#include "platform/secret_protection.h"

namespace {

const SecretSchema schema = {
    "SarvelPriceManager.ConsumerSecret",
    SECRET_SCHEMA_NONE,
    {{"id", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

const char unreachable[] = "مخزن رمزهای سیستم در دسترس نیست";

// The Secret Service is reached over the session bus. Without its address,
// libsecret would try to start a bus of its own, which is slow or hangs on a
// machine with no desktop session; answering "no store" at once lets the
// caller fall back quickly and always the same way.
bool reachable() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return address != nullptr && *address != '\0';
}

struct gerror {
  GError* e = nullptr;
  ~gerror() {
    if (e != nullptr) g_error_free(e);
  }
};

std::expected<std::string, std::string> hold(std::string_view plain) {
  if (!reachable()) return std::unexpected(std::string(unreachable));
  std::unique_ptr<gchar, decltype(&g_free)> id(g_uuid_string_random(), &g_free);
  std::unique_ptr<SecretValue, decltype(&secret_value_unref)> value(
      secret_value_new(plain.data(), static_cast<gssize>(plain.size()), "text/plain"), &secret_value_unref);
  gerror error;
  if (!secret_password_store_binary_sync(&schema, SECRET_COLLECTION_DEFAULT,
                                         "Sarvel Price Manager: WooCommerce consumer secret", value.get(),
                                         nullptr, &error.e, "id", id.get(), nullptr))
    return std::unexpected(std::string(unreachable) + " (" + error.e->message + ")");
  return std::string(id.get());
}

std::expected<std::string, std::string> open(std::string_view body) {
  if (!reachable()) return std::unexpected(std::string(unreachable));
  std::string id(body);
  gerror error;
  std::unique_ptr<SecretValue, decltype(&secret_value_unref)> value(
      secret_password_lookup_binary_sync(&schema, nullptr, &error.e, "id", id.c_str(), nullptr),
      &secret_value_unref);
  if (error.e != nullptr)
    return std::unexpected("Consumer Secret از مخزن رمزهای سیستم خوانده نشد (" + std::string(error.e->message) +
                           ")");
  // No item and a locked item look the same: the store answers with nothing.
  if (!value) return std::unexpected(std::string("Consumer Secret در مخزن رمزهای سیستم پیدا نشد یا قفل است"));
  gsize length = 0;
  const gchar* bytes = secret_value_get(value.get(), &length);
  return std::string(bytes, length);
}

void discard(std::string_view body) {
  if (!reachable()) return;
  std::string id(body);
  gerror error;
  secret_password_clear_sync(&schema, nullptr, &error.e, "id", id.c_str(), nullptr);
}

}  // namespace

namespace secret {
const protection platform{"keyring:", hold, open, discard};

// The credential store first: it keeps the secret off the disk.
constexpr const protection* order[] = {&platform, &sealed};
constinit const std::span<const protection* const> protections(order);
}  // namespace secret
