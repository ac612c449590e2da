// The launch token of launch_token.h, kept as text in the settings folder.
#include "launch_token.h"

#include "connection.h"
#include "platform/files.h"
#include "platform/random.h"

namespace launch {
namespace {

// 32 random bytes: as hard to guess as the store's own keys.
constexpr size_t bytes = 32;

bool wellFormed(std::string_view text) {
  return text.size() == 2 * bytes && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::expected<std::string, std::string> fresh() {
  auto random = randomBytes(bytes);
  if (!random) return std::unexpected(random.error());
  static constexpr char hex[] = "0123456789abcdef";
  std::string text;
  for (unsigned char b : *random) (text += hex[b >> 4]) += hex[b & 15];
  return text;
}

}  // namespace

std::filesystem::path tokenFile() { return dir() / "launch-token"; }

std::expected<std::string, std::string> userToken() {
  const auto file = tokenFile();
  // dir() passes over a folder it could not make; here that is the failure to report.
  if (auto made = files::mkdirs(file.parent_path()); !made) return std::unexpected(made.error());
  auto kept = files::read(file);
  if (kept && wellFormed(*kept)) return *kept;
  auto made = fresh();
  if (!made) return made;
  if (kept) {
    if (auto written = files::replace(file, *made); !written) return std::unexpected(written.error());
    return made;
  }
  // Of starts racing to make the file, the first one's stays, and all of them read it.
  if (auto written = files::create(file, *made); !written) return std::unexpected(written.error());
  return files::read(file);
}

bool matches(std::string_view given, std::string_view token) {
  if (token.empty() || given.size() != token.size()) return false;
  unsigned char differ = 0;
  for (size_t i = 0; i < token.size(); ++i) differ |= static_cast<unsigned char>(given[i] ^ token[i]);
  return differ == 0;
}

}  // namespace launch
