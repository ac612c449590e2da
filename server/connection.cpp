// The settings file behind connection.h: its fixed form, read afresh and replaced whole,
// the secret protected through platform/secret.h.
#include "connection.h"

#include <mutex>
#include <utility>

#include "ascii.h"
#include "json.h"
#include "origin.h"
#include "platform/files.h"
#include "platform/secret.h"
#include "platform/userdirs.h"
#include "router.h"
#include "unicode.h"

namespace fs = std::filesystem;

namespace {

std::string normalise(std::string_view url) {
  url = unicode::trim(url);
  while (url.ends_with('/')) url.remove_suffix(1);
  if (ascii::startsWith(url, "http://") || ascii::startsWith(url, "https://")) return std::string(url);
  return "https://" + std::string(url);
}

// The file's fixed form: two-space indent, the keys in the order url, key,
// secret, each value as the reply writer writes it, no line feed at the end.
std::string form(const std::string& url, const std::string& key, const std::string& secret) {
  return "{\n  \"url\": " + json::write(url) + ",\n  \"key\": " + json::write(key) + ",\n  \"secret\": " +
         json::write(secret) + "\n}";
}

// The file as stored, the secret still protected.
loaded stored(const fs::path& file) {
  loaded l;
  auto bytes = files::read(file);
  if (!bytes) {
    l.error = bytes.error();
    return l;
  }
  auto doc = json::read(*bytes);
  if (!doc) {
    l.error = doc.error();
    return l;
  }
  l.error = readFields(*doc, l.c);
  return l;
}

}  // namespace

fs::path dir() {
  fs::path folder = userdirs::config() / "SarvelPriceManager";
  (void)files::mkdirs(folder);
  return folder;
}

fs::path cfg() { return dir() / "woocommerce-readonly.json"; }

loaded load() {
  loaded l = stored(cfg());
  auto plain = secret::open(l.c.secret);
  if (plain) {
    l.c.secret = std::move(*plain);
    return l;
  }
  l.c.secret.clear();
  if (l.error.empty())
    l.error = "تنظیمات اتصال: " + plain.error() + "؛ Consumer Secret را دوباره وارد و ذخیره کنید.";
  return l;
}

bool configured(const loaded& l) { return l.error.empty() && !l.c.secret.empty(); }

std::string readFields(const nlohmann::json& doc, conn& c) {
  std::string first;
  for (auto [name, field] : {std::pair{"url", &conn::url}, {"key", &conn::key}, {"secret", &conn::secret}}) {
    auto value = json::text(doc, name);
    if (value)
      c.*field = std::move(*value);
    else if (first.empty())
      first = value.error();
  }
  return first;
}

std::expected<void, std::string> save(const conn& c) {
  fs::path file = cfg();
  // dir() cannot say why the folder is missing; without this the write below
  // would report only that its path was not found.
  if (auto made = files::mkdirs(file.parent_path()); !made)
    return std::unexpected("پوشهٔ تنظیمات ساخته نشد، پس تنظیمات ذخیره نشد (" + made.error() + ")");
  std::string kept = stored(file).c.secret;
  auto value = secret::protect(c.secret, kept);
  if (!value) return std::unexpected(value.error());
  auto written = files::replace(file, form(normalise(c.url), c.key, *value));
  // Whichever protected value no file names any more is released.
  if (*value != kept) secret::discard(written ? kept : *value);
  return written;
}

std::expected<void, unsaved> savePosted(conn posted, int ownPort) {
  const std::string url = normalise(posted.url);
  if (url.find_first_of("?#") != std::string::npos)
    return std::unexpected(unsaved{true, "نشانی فروشگاه نباید ? یا # داشته باشد؛ فقط نشانی سایت را وارد کنید، مانند https://shop.example"});
  const origin there = originOf(url);
  if (router::ownHost(there.host + ":" + std::to_string(there.port), ownPort))
    return std::unexpected(unsaved{true, "این نشانیِ خود این برنامه است، نه فروشگاه؛ نشانی سایت فروشگاه را وارد کنید."});
  // Saves run one at a time, so that a save replacing the secret cannot release
  // the keyring entry that another save, keeping the stored secret, is about to
  // write back.
  static std::mutex saving;
  std::lock_guard lock(saving);
  if (posted.secret.empty()) {
    loaded stored = load();
    if (!stored.c.secret.empty() && originOf(stored.c.url) != there)
      return std::unexpected(unsaved{true, "نشانی فروشگاه تغییر کرده است؛ Consumer Secret را برای نشانی تازه دوباره وارد کنید."});
    posted.secret = std::move(stored.c.secret);
  }
  if (auto saved = save(posted); !saved) return std::unexpected(unsaved{false, saved.error()});
  return {};
}
