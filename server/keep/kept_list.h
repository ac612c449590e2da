#pragma once
// The price list kept on disk in the per-user folder, following the page's changes, so that a
// cleared or new browser can have it back: the products, each picture kept once in a file named
// by its SHA-256 (the page names it), the categories, the shop settings and the ad text. The last
// complete state is always readable (every file is replaced in one step), and dated versions
// keep earlier states (versions.h). Several browsers may write: a change made on a state another
// browser wrote since is refused unless it asks to replace it.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/files.h"

namespace keep {

// One change as the page sends it.
struct change {
  std::string writer;  // the browser that made it: an id of its own, kept in its storage
  std::int64_t base = 0;  // the revision of the kept list the browser last saw
  bool whole = false;     // `products` is the whole list, not the records that changed
  bool replace = false;   // the browser's list takes the place of whatever another browser wrote
  nlohmann::json products = nlohmann::json::array();  // records, a picture as "imageRef"
  nlohmann::json removed = nlohmann::json::array();   // ids of deleted records
  std::optional<nlohmann::json> categories{}, settings{}, adText{};  // given when they changed
};

// Why a change was not kept, as the route answers it: the status and the reply's JSON.
struct refusal {
  int status = 400;
  nlohmann::json reply;
};

// Puts the bytes in place of a file in one step (files::replace); tests hold it half-way.
using saver = std::function<std::expected<void, std::string>(const std::filesystem::path&, std::string_view)>;

class kept_list {
 public:
  // `folder` holds the kept list; `now` gives the time in Unix milliseconds; `save` writes the
  // state file.
  kept_list(std::filesystem::path folder, std::function<std::int64_t()> now, saver save = files::replace);

  // {"count", "saved_at", "revision", "writer", "pictures": [names]} of the kept list; {"count": 0}
  // when none is kept; {"count": 0, "error": <Persian>} when the kept file cannot be used.
  nlohmann::json summary();

  // Keeps pictures: an object of names (64 lower-case hex digits) and data URLs. Fails, keeping
  // none of them, on a bad name or a value that is not a text.
  std::expected<void, std::string> putPictures(const nlohmann::json& pictures);

  // Applies `c` and writes the new state; the new revision. Refused with 409 {"conflict": true,
  // "saved_at"} when another browser wrote since `c.base` (unless `c.replace`), 409 {"whole":
  // true} when a part-change meets no usable kept list, 409 {"missing": [names]} when a record
  // names a picture not kept, 400 for a malformed change, 500 when the disk refuses.
  std::expected<std::int64_t, refusal> apply(const change& c);

  // The kept versions, newest first: [{"name", "saved_at", "count"}].
  nlohmann::json versions();

  // The text of the kept list (`version` empty) or of one version as the page's backup holds
  // it: {"adText", "categories", "products" (pictures in "imageData"), "saved_at", "settings"}.
  std::expected<std::string, std::string> list(const std::string& version);

 private:
  std::expected<nlohmann::json*, std::string> loaded();
  void sweep();

  std::mutex mu_;
  std::filesystem::path folder_;
  std::function<std::int64_t()> now_;
  saver save_;
  bool swept_ = false;
  std::optional<nlohmann::json> state_;  // the kept state once read
};

// Reads a change from the page's JSON; a Persian message when it is malformed.
std::expected<change, std::string> changeOf(const nlohmann::json& body);

}  // namespace keep
