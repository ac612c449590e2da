#pragma once
// Whole-file reads and writes for the program's small private files. Every
// failure is "<path>: <the system's message>".

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace files {

// Creates `folder` and every missing parent, each with owner-only access
// (0700). Folders that already exist are left as they are.
std::expected<void, std::string> mkdirs(const std::filesystem::path& folder);

// The whole content of `file`.
std::expected<std::string, std::string> read(const std::filesystem::path& file);

// Puts `bytes` in place of `file` in one step: a reader sees the old content or
// the new one, never a part, and a failure leaves the old file as it was. The
// new file is owner read/write only (0600) and is on disk before it takes the
// old one's place.
std::expected<void, std::string> replace(const std::filesystem::path& file, std::string_view bytes);

// Writes `bytes` as `file` (0600) unless a file of that name already exists, in
// which case that file is kept: of callers racing to create it, exactly one wins
// and all of them then read the same content.
std::expected<void, std::string> create(const std::filesystem::path& file, std::string_view bytes);

}  // namespace files
