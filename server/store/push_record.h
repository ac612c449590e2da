#pragma once
// The last push, kept so that it can be taken back: for an update, the values
// each written item held before and the ones written; for a drafts run, the
// products created. One file beside the connection settings, owner-only and
// replaced in one step, so it outlives the app and covers the last push only.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "store/fresh_read.h"

struct pushed {
  ref at;
  std::string sku, name;
  held before;  // an update's values before it; empty for a draft
  held after;   // the values written; a draft's as the store made it
};

struct push_record {
  std::string kind;       // "update" or "drafts"
  std::int64_t time = 0;  // when it ended, in Unix seconds
  std::string url;        // the store it went to
  std::vector<pushed> items;
};

// "last-push.json" in `dir()`.
std::filesystem::path lastPushFile();

// The last push; nothing when none was kept. Fails with the file's read error
// or, for a file that is not the record, the JSON reader's message.
std::expected<std::optional<push_record>, std::string> loadLastPush();

// Replaces the kept push with `p` (an empty `items` keeps nothing to undo).
// Fails with "<path>: <the system's message>".
std::expected<void, std::string> saveLastPush(const push_record& p);
