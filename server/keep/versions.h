#pragma once
// The dated versions of the kept list, in the folder "versions" beside it: the state at the first
// change of each day (kept 7), of each week (kept 4, named by the week's Monday), and the state
// before anything that replaced the whole list or took away most of it (kept 5). At most 16
// state files, each a few megabytes for thousands of products, the pictures they name shared
// with the kept list; pictures no state names any more are removed as versions go.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace keep {

// Keeps the kept list's text as it is before a change made at `now` (Unix milliseconds), which
// `state` writes when asked (only when a version is due), as the day's and the week's version
// when those are not kept yet, and as a "before" version when `before` is true; then lets the
// oldest versions go. Best effort: a version that cannot be written never stops the change.
void keepVersions(const std::filesystem::path& folder, const std::function<std::string()>& state, std::int64_t now,
                  bool before);

// Adds every picture that the kept state `state` names to `names`.
void namedPictures(const nlohmann::json& state, std::set<std::string>& names);

// The kept versions, newest first: [{"name", "saved_at", "count"}]; an unreadable one is left out.
nlohmann::json listVersions(const std::filesystem::path& folder);

// The file of the version `name`; empty when `name` names none (only names that listVersions
// gives are taken).
std::filesystem::path versionFile(const std::filesystem::path& folder, std::string_view name);

}  // namespace keep
