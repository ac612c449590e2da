// Dated versions of the kept list (versions.h).
#include "keep/versions.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <system_error>
#include <vector>

#include "json.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace keep {
namespace {

// How many versions of each kind stay.
const std::map<std::string, size_t, std::less<>> kept = {{"day", 7}, {"week", 4}, {"before", 5}};

// "2026-12-16" for the UTC day that holds `days` since 1970-01-01.
std::string dateOf(std::int64_t days) {
  // Counting `days` from the epoch through sys_days gives the civil UTC date, zero-padded, so
  // names built from it sort by time.
  const std::chrono::year_month_day d{std::chrono::sys_days{std::chrono::days{days}}};
  char out[16];
  std::snprintf(out, sizeof out, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()));
  return out;
}

// Floors toward negative infinity: ms = -1 gives day -1 rather than the 0 that plain division
// would give.
std::int64_t daysOf(std::int64_t ms) { return ms >= 0 ? ms / 86'400'000 : (ms - 86'399'999) / 86'400'000; }

// A version's kind: the part of its name before the first '-'.
std::string_view kindOf(std::string_view name) { return name.substr(0, name.find('-')); }

// The versions of each kind, names without ".json", oldest first (the names sort by time).
std::map<std::string, std::vector<std::string>, std::less<>> byKind(const fs::path& dir) {
  // Only ".json" files whose kind is a key of `kept` count, so leftover temporaries and unknown
  // files are ignored.
  std::map<std::string, std::vector<std::string>, std::less<>> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    if (!file.ends_with(".json")) continue;
    const std::string name = file.substr(0, file.size() - 5);
    if (kept.contains(kindOf(name))) out[std::string(kindOf(name))].push_back(name);
  }
  for (auto& [kind, names] : out) std::sort(names.begin(), names.end());
  return out;
}


// Lets the oldest versions of each kind go, then every picture that neither the kept list nor a
// version names. Nothing is removed when a state cannot be read: its pictures are not known.
void prune(const fs::path& folder) {
  const fs::path dir = folder / "versions";
  bool gone = false;
  for (auto& [kind, names] : byKind(dir)) {
    // i + keep < names.size() removes the oldest names.size() - keep entries. Example: 9 day
    // versions with keep 7 remove indices 0 and 1.
    const size_t keep = kept.find(kind)->second;
    for (size_t i = 0; i + keep < names.size(); ++i) {
      std::error_code ec;
      gone = fs::remove(dir / (names[i] + ".json"), ec) || gone;
    }
  }
  // Pictures are pruned only when a version actually went, since only then can a picture lose its
  // last reference.
  if (!gone) return;
  std::set<std::string> named;
  // The current state and every remaining version are read. Any unreadable or non-JSON file stops
  // picture pruning entirely.
  std::vector<fs::path> states = {folder / "state.json"};
  for (const auto& [kind, names] : byKind(dir))
    for (const auto& n : names) states.push_back(dir / (n + ".json"));
  for (const auto& state : states) {
    auto text = files::read(state);
    auto doc = text ? json::read(*text) : std::unexpected(std::string());
    if (!doc) return;
    namedPictures(*doc, named);
  }
  std::error_code ec;
  for (fs::directory_iterator it(folder / "pictures", ec), end; !ec && it != end; it.increment(ec))
    if (!named.contains(it->path().filename().string())) fs::remove(it->path(), ec);
}

}  // namespace

void namedPictures(const nlohmann::json& state, std::set<std::string>& names) {
  if (!state.is_object() || !state.contains("products") || !state["products"].is_array()) return;
  for (const auto& p : state["products"])
    if (p.is_object() && p.contains("imageRef") && p["imageRef"].is_string()) names.insert(p["imageRef"].get<std::string>());
}

void keepVersions(const fs::path& folder, const std::function<std::string()>& state, std::int64_t now, bool before) {
  const fs::path dir = folder / "versions";
  if (!files::mkdirs(dir)) return;
  const std::int64_t day = daysOf(now);
  // (day + 3) % 7 is 0 on a Monday because day 0 was a Thursday; the added 7 and second % 7 keep
  // the result non-negative before the epoch. Example: day 4 gives 0, so monday is 4; day 0 gives
  // 3, so monday is -3.
  const std::int64_t monday = day - ((day + 3) % 7 + 7) % 7;  // 1970-01-01 was a Thursday
  std::vector<std::string> names = {"day-" + dateOf(day), "week-" + dateOf(monday)};
  if (before) {
    // `ms` is the time into the UTC day, written as THHMMSSmmm, so "before" versions of one day
    // sort by time and differ unless made in the same millisecond.
    const std::int64_t ms = now - day * 86'400'000;
    char time[32];
    std::snprintf(time, sizeof time, "T%02lld%02lld%02lld%03lld", static_cast<long long>(ms / 3'600'000),
                  static_cast<long long>(ms / 60'000 % 60), static_cast<long long>(ms / 1000 % 60),
                  static_cast<long long>(ms % 1000));
    names.push_back("before-" + dateOf(day) + time);
  }
  std::error_code ec;
  // A version already on disk is never rewritten, so a day's or week's version holds the state
  // before the first change of that day or week.
  std::erase_if(names, [&](const std::string& name) { return fs::exists(dir / (name + ".json"), ec); });
  if (names.empty()) return;
  // The state text is built once and only if some version is due. Write results are ignored, so a
  // failed version never stops the change.
  const std::string text = state();
  for (const auto& name : names) (void)files::create(dir / (name + ".json"), text);
  prune(folder);
}

nlohmann::json listVersions(const fs::path& folder) {
  nlohmann::json out = nlohmann::json::array();
  std::vector<std::pair<std::int64_t, nlohmann::json>> found;
  for (const auto& [kind, names] : byKind(folder / "versions")) {
    for (const auto& name : names) {
      auto text = files::read(folder / "versions" / (name + ".json"));
      auto doc = text ? json::read(*text) : std::unexpected(std::string());
      // A version that cannot be read, is not an object, or lacks an integer saved_at or a
      // products array is skipped instead of failing the whole list.
      if (!doc || !doc->is_object() || !(*doc)["saved_at"].is_number_integer() || !(*doc)["products"].is_array()) continue;
      const std::int64_t at = (*doc)["saved_at"].get<std::int64_t>();
      found.push_back({at, {{"count", (*doc)["products"].size()}, {"name", name}, {"saved_at", at}}});
    }
  }
  // Newest first; of states saved at one moment, the later day first.
  auto dated = [](const nlohmann::json& v) {
    const std::string& name = v["name"].get_ref<const std::string&>();
    return name.substr(name.find('-') + 1);
  };
  std::sort(found.begin(), found.end(), [&](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : dated(a.second) > dated(b.second);
  });
  for (auto& [at, v] : found) out.push_back(std::move(v));
  return out;
}

// Only a name that byKind lists gives a path; any other name gives an empty path, which list()
// reports as a version not on this computer.
fs::path versionFile(const fs::path& folder, std::string_view name) {
  for (const auto& [kind, names] : byKind(folder / "versions"))
    if (std::find(names.begin(), names.end(), name) != names.end()) return folder / "versions" / (std::string(name) + ".json");
  return {};
}

}  // namespace keep
