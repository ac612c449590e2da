// The kept list (kept_list.h): one state file, the pictures beside it, the versions below it.
#include "keep/kept_list.h"

#include <map>
#include <set>
#include <system_error>

#include "json.h"
#include "keep/versions.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace keep {
namespace {

// The format name and formatVersion are checked by unusable on every read and written into a first
// state by apply. A kept file whose "version" is above formatVersion is refused, but a lower one
// is accepted.
constexpr std::string_view format = "sarvel-kept-list";
constexpr int formatVersion = 1;
// A picture larger than this is no picture the editor made.
constexpr size_t pictureMost = 8 * 1024 * 1024;

// A picture name must be exactly 64 characters from lower-case hex digits, so no separator, dot or
// upper-case letter can appear when it is joined to the pictures folder. putPictures passes the
// object's string keys, which reach this json parameter by implicit conversion.
bool pictureName(const nlohmann::json& v) {
  if (!v.is_string()) return false;
  const auto& s = v.get_ref<const std::string&>();
  return s.size() == 64 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Why a kept state cannot be used, in Persian; nothing when it can.
std::optional<std::string> unusable(const nlohmann::json& doc) {
  // `none` is a null json returned by reference for an absent key, so member never inserts into
  // `doc`, and every type test on a missing key simply fails.
  static const nlohmann::json none;
  auto member = [&doc](const char* key) -> const nlohmann::json& {
    auto it = doc.find(key);
    return it == doc.end() ? none : *it;
  };
  // The tests run from broadest to narrowest, so the message names the first cause found: another
  // program's file, then a newer program's file, then damage.
  if (!doc.is_object() || member("format") != format) return "فایل فهرست نگه‌داشته از این برنامه نیست";
  if (!member("version").is_number_integer() || member("version").get<std::int64_t>() > formatVersion)
    return "فهرست نگه‌داشته با نسخهٔ تازه‌تری از برنامه نوشته شده است؛ برنامه را به‌روز کنید";
  if (!member("products").is_array() || !member("revision").is_number_integer() ||
      !member("saved_at").is_number_integer() || !member("writer").is_string() || !member("adText").is_string() ||
      !member("categories").is_array() || !member("settings").is_object())
    return "فایل فهرست نگه‌داشته آسیب دیده است";
  // Only the products' shape is checked here; apply later reads "id" from every kept record
  // through idKey.
  for (const auto& p : doc["products"])
    if (!p.is_object() || !p.contains("id")) return "فایل فهرست نگه‌داشته آسیب دیده است";
  return std::nullopt;
}

// A record's id as a key: ids compare as the page compares them, a number and its text alike.
std::string idKey(const nlohmann::json& id) {
  // A string id is its own key; any other id is written as JSON, so the number 7 and the text "7"
  // both give the key "7" and count as one record.
  if (id.is_string()) return id.get<std::string>();
  return json::write(id);
}

// Reads the state file `file`: its JSON, or why it cannot be used.
std::expected<nlohmann::json, std::string> readState(const fs::path& file) {
  // Each of the three failures gives a Persian reason: an unreadable file carries the platform's
  // error text, while bad JSON and a wrong shape both report damage.
  auto text = files::read(file);
  if (!text) return std::unexpected("فایل فهرست نگه‌داشته خوانده نشد: " + text.error());
  auto doc = json::read(*text);
  if (!doc) return std::unexpected("فایل فهرست نگه‌داشته آسیب دیده است");
  if (auto why = unusable(*doc)) return std::unexpected(*why);
  return *doc;
}

}  // namespace

kept_list::kept_list(fs::path folder, std::function<std::int64_t()> now, saver save)
    : folder_(std::move(folder)), now_(std::move(now)), save_(std::move(save)) {}

// A program ended while writing leaves its temporary file (named with a leading dot) beside the
// file it was writing; the file itself still holds its last complete content. The sweep waits
// for the first request, when this program surely holds the port: a second start, which only
// opens a tab, must not take the temporaries of the one writing.
void kept_list::sweep() {
  // Runs at most once per kept_list, from the first loaded() call; every caller of loaded() holds
  // mu_, so swept_ needs no lock of its own.
  if (swept_) return;
  swept_ = true;
  std::error_code ec;
  // Errors are not reported. A folder that is absent only ends its own iteration through `ec`, and
  // the next directory_iterator constructor clears `ec` again.
  for (const fs::path& dir : {folder_, folder_ / "pictures", folder_ / "versions"})
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().filename().string().starts_with(".")) fs::remove(it->path(), ec);
}

// There are three outcomes: a pointer to the cached state, nullptr when no state file exists yet
// (not an error), or the reason the file cannot be used. Only a good read is cached, so an
// unusable file is read again on every call until apply renames it.
std::expected<nlohmann::json*, std::string> kept_list::loaded() {
  if (state_) return &*state_;
  sweep();
  std::error_code ec;
  if (!fs::exists(folder_ / "state.json", ec)) return nullptr;
  auto doc = readState(folder_ / "state.json");
  if (!doc) return std::unexpected(doc.error());
  state_ = std::move(*doc);
  return &*state_;
}

nlohmann::json kept_list::summary() {
  std::lock_guard hold(mu_);
  auto st = loaded();
  // An unusable file still reports count 0, so it reads like an empty list, with "error" giving
  // the reason.
  if (!st) return {{"count", 0}, {"error", st.error()}};
  if (!*st) return {{"count", 0}};
  const nlohmann::json& s = **st;
  // A std::set, so each picture name shared by several records appears once, in sorted order.
  std::set<std::string> pictures;
  namedPictures(s, pictures);
  return {{"count", s["products"].size()}, {"pictures", pictures}, {"revision", s["revision"]},
          {"saved_at", s["saved_at"]}, {"writer", s.value("writer", "")}};
}

// Every entry is checked before the lock is taken and before anything is written, so a bad name or
// an oversize text refuses the whole request with nothing created.
std::expected<void, std::string> kept_list::putPictures(const nlohmann::json& pictures) {
  if (!pictures.is_object()) return std::unexpected("json: \"pictures\" must be an object of names and texts");
  for (const auto& [name, data] : pictures.items())
    if (!pictureName(name) || !data.is_string() || data.get_ref<const std::string&>().size() > pictureMost)
      return std::unexpected("json: a picture is named by 64 hexadecimal digits and is a text of at most 8 MB");
  std::lock_guard hold(mu_);
  if (auto made = files::mkdirs(folder_ / "pictures"); !made) return std::unexpected(made.error());
  for (const auto& [name, data] : pictures.items())
    if (auto put = files::create(folder_ / "pictures" / name, data.get_ref<const std::string&>()); !put)
      return std::unexpected(put.error());
  return {};
}

std::expected<std::int64_t, refusal> kept_list::apply(const change& c) {
  std::lock_guard hold(mu_);
  auto st = loaded();
  // An unusable kept file is treated here like no file: `before` is null, so only a whole change
  // gets through, and further down that change renames the damaged file.
  const nlohmann::json* before = st ? *st : nullptr;
  if (!before && !c.whole) return std::unexpected(refusal{409, {{"whole", true}}});
  // A change is refused only when all three hold: the kept revision differs from c.base, the last
  // writer is another browser, and replace is false. Example: kept revision 5, written by browser
  // A. A sending base 3 is accepted; B sending base 3 gets the conflict; B sending base 5 is
  // accepted.
  if (before && (*before)["revision"].get<std::int64_t>() != c.base && before->value("writer", "") != c.writer &&
      !c.replace)
    return std::unexpected(refusal{409, {{"conflict", true}, {"saved_at", (*before)["saved_at"]}}});

  std::vector<std::string> missing;
  std::error_code ec;
  // Every imageRef must already be on disk. All missing names are collected, so one refusal lists
  // every one of them.
  for (const auto& p : c.products)
    if (p.contains("imageRef") && !fs::exists(folder_ / "pictures" / p["imageRef"].get<std::string>(), ec))
      missing.push_back(p["imageRef"].get<std::string>());
  if (!missing.empty()) return std::unexpected(refusal{409, {{"missing", missing}}});

  // A first state gets every field unusable() requires except products and saved_at, which are
  // filled below, so the written file passes readState when it is next read.
  nlohmann::json next = before ? *before
                               : nlohmann::json{{"adText", ""}, {"categories", nlohmann::json::array()},
                                                {"format", format}, {"revision", 0}, {"settings", nlohmann::json::object()},
                                                {"version", formatVersion}, {"writer", ""}};
  // `had` is the product count before the change; it is used below to judge a drastic loss.
  const size_t had = before ? (*before)["products"].size() : 0;
  if (c.whole) {
    next["products"] = c.products;
  } else {
    nlohmann::json& list = next["products"];
    std::map<std::string, size_t> at;
    for (size_t i = 0; i < list.size(); ++i) at[idKey(list[i]["id"])] = i;
    // A record with a known id replaces the old one in place, keeping list order. A new id is
    // appended in the order sent and also enters `at`, so an id repeated within one change updates
    // the record just appended instead of adding a second one.
    for (const auto& p : c.products) {
      auto found = at.find(idKey(p["id"]));
      if (found != at.end()) {
        list[found->second] = p;
      } else {
        at[idKey(p["id"])] = list.size();
        list.push_back(p);
      }
    }
    // Removal runs after the upserts, so an id that is both sent and removed ends up removed. An
    // unknown id removes nothing.
    std::set<std::string> gone;
    for (const auto& id : c.removed) gone.insert(idKey(id));
    if (!gone.empty()) {
      nlohmann::json kept = nlohmann::json::array();
      for (auto& p : list)
        if (!gone.contains(idKey(p["id"]))) kept.push_back(std::move(p));
      list = std::move(kept);
    }
  }
  // Categories, settings and ad text change only when the change gives them; otherwise the kept
  // values stay.
  if (c.categories) next["categories"] = *c.categories;
  if (c.settings) next["settings"] = *c.settings;
  if (c.adText) next["adText"] = *c.adText;
  const std::int64_t now = now_();
  // The revision always advances by one from the kept revision, whatever c.base was; a first state
  // goes from 0 to 1.
  next["revision"] = next["revision"].get<std::int64_t>() + 1;
  next["writer"] = c.writer;
  next["saved_at"] = now;

  // The folder is made before any version or state is written. A failure here returns 500 with the
  // platform's reason, and nothing has changed.
  if (auto made = files::mkdirs(folder_); !made) return std::unexpected(refusal{500, {{"error", made.error()}}});
  if (before) {
    // A whole new list, or one that lost most of its products, never takes the place of the
    // earlier versions: the state before it is kept as a version of its own.
    const size_t left = next["products"].size();
    // A change is drastic when it is whole, or when at least 20 products were kept and fewer than
    // half remain. Example: 40 kept and 19 left is drastic; 40 kept and 20 left is not; 10 kept
    // and 0 left is not, since 10 is below 20. The had > 0 test keeps an empty earlier list from
    // making a "before" version.
    const bool drastic = c.whole || (had >= 20 && left < had / 2);
    // The lambda writes the earlier state only if keepVersions finds a version due. Every version
    // made here holds the state before this change, dated by `now`.
    keepVersions(folder_, [before] { return json::write(*before); }, now, drastic && had > 0);
  } else if (!st) {
    // The kept file could not be used: it is set aside, never overwritten.
    fs::rename(folder_ / "state.json", folder_ / ("state.damaged-" + std::to_string(now) + ".json"), ec);
  }
  // state_ is updated only after save_ succeeds, so a failed write leaves the cache at the same
  // revision as the file on disk.
  if (auto saved = save_(folder_ / "state.json", json::write(next)); !saved)
    return std::unexpected(refusal{500, {{"error", "فهرست در پوشهٔ برنامه نوشته نشد: " + saved.error()}}});
  state_ = std::move(next);
  return (*state_)["revision"].get<std::int64_t>();
}

nlohmann::json kept_list::versions() {
  std::lock_guard hold(mu_);
  return listVersions(folder_);
}

// An empty `version` reads the current state. Any other value must be a name that versionFile
// finds, and that file passes the same checks as state.json.
std::expected<std::string, std::string> kept_list::list(const std::string& version) {
  std::lock_guard hold(mu_);
  nlohmann::json doc;
  if (version.empty()) {
    auto st = loaded();
    if (!st) return std::unexpected(st.error());
    if (!*st) return std::unexpected("فهرستی در این رایانه نگه داشته نشده است.");
    doc = **st;
  } else {
    const fs::path file = versionFile(folder_, version);
    if (file.empty()) return std::unexpected("این نسخه در این رایانه نیست.");
    auto read = readState(file);
    if (!read) return std::unexpected(read.error());
    doc = std::move(*read);
  }
  std::vector<std::string> products;
  products.reserve(doc["products"].size());
  // Each imageRef is replaced by the stored picture text under "imageData", the form changeOf
  // refuses on input. A missing or wrongly named picture fails the whole list, so no list is
  // returned without its pictures.
  for (auto& p : doc["products"]) {
    if (p.is_object() && p.contains("imageRef")) {
      auto picture = pictureName(p["imageRef"]) ? files::read(folder_ / "pictures" / p["imageRef"].get<std::string>())
                                                : std::unexpected(std::string());
      if (!picture) return std::unexpected("عکس یکی از کالاهای فهرست نگه‌داشته پیدا نشد؛ فهرست بازگردانده نشد.");
      p.erase("imageRef");
      p["imageData"] = std::move(*picture);
    }
    products.push_back(json::write(p));
  }
  // Only these four fields and the products go out; revision, writer, format and version stay on
  // disk.
  const nlohmann::json head = {{"adText", doc["adText"]}, {"categories", doc["categories"]},
                               {"saved_at", doc["saved_at"]}, {"settings", doc["settings"]}};
  return json::writeWith(head, "products", products);
}

std::expected<change, std::string> changeOf(const nlohmann::json& body) {
  if (!body.is_object()) return std::unexpected("json: a change is an object");
  change c;
  auto writer = json::text(body, "writer");
  // The writer must be a text of 1 to 64 characters.
  if (!writer || writer->empty() || writer->size() > 64) return std::unexpected("json: \"writer\" names the browser");
  c.writer = *writer;
  // `base` is required even for a first whole change. A missing base and a base that is not an
  // integer get different messages.
  if (!body.contains("base")) return std::unexpected("json: \"base\" is the revision the browser last saw");
  auto base = json::integer(body, "base");
  if (!base) return std::unexpected(base.error());
  c.base = *base;
  // `whole` and `replace` default to false. When present they must be JSON booleans, so the text
  // "true" is refused.
  for (auto [key, flag] : {std::pair{"whole", &c.whole}, std::pair{"replace", &c.replace}})
    if (body.contains(key)) {
      if (!body[key].is_boolean()) return std::unexpected(std::string("json: \"") + key + "\" must be true or false");
      *flag = body[key].get<bool>();
    }
  for (auto [key, list] : {std::pair{"products", &c.products}, std::pair{"removed", &c.removed}})
    if (body.contains(key)) {
      if (!body[key].is_array()) return std::unexpected(std::string("json: \"") + key + "\" must be a list");
      *list = body[key];
    }
  // Ids must be numbers or strings, the two kinds idKey turns into keys. Pictures travel only by
  // name, so an inline "imageData" is refused.
  for (const auto& p : c.products) {
    if (!p.is_object() || !p.contains("id") || !(p["id"].is_number() || p["id"].is_string()))
      return std::unexpected("json: every product is an object with an \"id\"");
    if (p.contains("imageData")) return std::unexpected("json: a product's picture is sent apart, as \"imageRef\"");
    if (p.contains("imageRef") && !pictureName(p["imageRef"]))
      return std::unexpected("json: \"imageRef\" is 64 hexadecimal digits");
  }
  // Each optional part is set only when present and of the right type; if absent, the optional
  // stays empty, so apply keeps the kept value.
  if (body.contains("categories")) {
    if (!body["categories"].is_array()) return std::unexpected("json: \"categories\" must be a list");
    c.categories = body["categories"];
  }
  if (body.contains("settings")) {
    if (!body["settings"].is_object()) return std::unexpected("json: \"settings\" must be an object");
    c.settings = body["settings"];
  }
  if (body.contains("adText")) {
    if (!body["adText"].is_string()) return std::unexpected("json: \"adText\" must be a text");
    c.adText = body["adText"];
  }
  return c;
}

}  // namespace keep
