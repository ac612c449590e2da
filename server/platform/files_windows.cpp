// The private files of files.h on Windows: owner-only access lists, and a replacing
// rename that takes turns with this process's readers and waits briefly for other programs.
#include <windows.h>

#include <chrono>
#include <mutex>
#include <random>
#include <shared_mutex>
#include <thread>

#include "platform/files.h"
#include "platform/owner_only_windows.h"
#include "platform/text_windows.h"

namespace fs = std::filesystem;

namespace {

std::unexpected<std::string> failure(const fs::path& path, DWORD error) {
  return std::unexpected(wintext::utf8(path) + ": " + wintext::message(error));
}

// Windows refuses to rename over a file that is open. Within the process,
// reads and the replacing rename take turns; another program (an antivirus
// scanner, an editor) holding the file is waited for briefly.
std::shared_mutex turns;

bool busy(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED; }

template <class Attempt>
bool retried(Attempt attempt) {
  for (int tries = 1;; ++tries) {
    if (attempt()) return true;
    if (!busy(GetLastError()) || tries == 40) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
}

struct handle {
  HANDLE h;
  ~handle() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

// A temporary file beside `file` holding `bytes`, on disk, owner-only; its
// path, or the failure reported against `file`.
std::expected<fs::path, std::string> staged(const fs::path& file, std::string_view bytes) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  owneronly::attributes access = owneronly::make(false);
  for (;;) {
    fs::path name = file.parent_path() / (L"." + file.filename().native() + L"." + std::to_wstring(random() % 1000000000));
    handle out{CreateFileW(name.c_str(), GENERIC_WRITE, 0, access.get(), CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (out.h == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return failure(file, GetLastError());
    }
    DWORD written = 0;
    bool ok = WriteFile(out.h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size() && FlushFileBuffers(out.h);
    DWORD error = GetLastError();
    CloseHandle(out.h);
    out.h = INVALID_HANDLE_VALUE;
    if (ok) return name;
    DeleteFileW(name.c_str());
    return failure(file, error);
  }
}

// Puts `temporary` in place of `file`, replacing it or not; the temporary is gone either way.
std::expected<void, std::string> moved(const fs::path& temporary, const fs::path& file, DWORD replace) {
  std::unique_lock lock(turns);
  bool ok = retried([&] { return MoveFileExW(temporary.c_str(), file.c_str(), replace | MOVEFILE_WRITE_THROUGH); });
  DWORD error = GetLastError();
  if (ok) return {};
  DeleteFileW(temporary.c_str());
  // Another caller made the file first: theirs is kept.
  if (!replace && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) return {};
  return failure(file, error);
}

}  // namespace

namespace files {

std::expected<void, std::string> mkdirs(const fs::path& folder) {
  owneronly::attributes access = owneronly::make(true);
  fs::path built;
  for (const fs::path& part : folder) {
    built /= part;
    // A drive ("C:") or a root ("\") is never made.
    if (built == built.root_path() || built == built.root_name()) continue;
    if (!CreateDirectoryW(built.c_str(), access.get()) && GetLastError() != ERROR_ALREADY_EXISTS)
      return failure(built, GetLastError());
  }
  return {};
}

std::expected<std::string, std::string> read(const fs::path& file) {
  std::shared_lock lock(turns);
  handle in{INVALID_HANDLE_VALUE};
  retried([&] {
    in.h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    return in.h != INVALID_HANDLE_VALUE;
  });
  if (in.h == INVALID_HANDLE_VALUE) return failure(file, GetLastError());
  std::string content;
  char buffer[4096];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(in.h, buffer, sizeof buffer, &n, nullptr)) return failure(file, GetLastError());
    if (n == 0) break;
    content.append(buffer, n);
  }
  return content;
}

std::expected<void, std::string> replace(const fs::path& file, std::string_view bytes) {
  auto temporary = staged(file, bytes);
  if (!temporary) return std::unexpected(temporary.error());
  return moved(*temporary, file, MOVEFILE_REPLACE_EXISTING);
}

std::expected<void, std::string> create(const fs::path& file, std::string_view bytes) {
  auto temporary = staged(file, bytes);
  if (!temporary) return std::unexpected(temporary.error());
  return moved(*temporary, file, 0);
}

}  // namespace files
