// The private files of files.h on POSIX systems: a temporary file beside the target,
// written and synced, then renamed over it (or linked, when creating).
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::unexpected<std::string> failure(const fs::path& path, int error) {
  return std::unexpected(path.string() + ": " + std::system_category().message(error));
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// A temporary file beside `file` (so that a rename or link stays within one
// file system) holding `bytes`, flushed to disk; its path, or the failure
// reported against `file`, the name the caller knows.
std::expected<fs::path, std::string> staged(const fs::path& file, std::string_view bytes) {
  std::string name = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return failure(file, errno);
  bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok) return fs::path(name);
  ::unlink(name.c_str());
  return failure(file, error);
}

}  // namespace

namespace files {

std::expected<void, std::string> mkdirs(const fs::path& folder) {
  fs::path built;
  for (const fs::path& part : folder) {
    built /= part;
    if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) return failure(built, errno);
  }
  return {};
}

std::expected<std::string, std::string> read(const fs::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return failure(file, errno);
  std::string content;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = errno;
      ::close(fd);
      return failure(file, error);
    }
    if (n == 0) break;
    content.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return content;
}

std::expected<void, std::string> replace(const fs::path& file, std::string_view bytes) {
  auto temporary = staged(file, bytes);
  if (!temporary) return std::unexpected(temporary.error());
  if (::rename(temporary->c_str(), file.c_str()) != 0) {
    int error = errno;
    ::unlink(temporary->c_str());
    return failure(file, error);
  }
  return {};
}

std::expected<void, std::string> create(const fs::path& file, std::string_view bytes) {
  auto temporary = staged(file, bytes);
  if (!temporary) return std::unexpected(temporary.error());
  // link(), unlike rename(), refuses to replace: whoever links first has made
  // the file, and everyone else keeps that one.
  int linked = ::link(temporary->c_str(), file.c_str());
  int error = errno;
  ::unlink(temporary->c_str());
  if (linked != 0 && error != EEXIST) return failure(file, error);
  return {};
}

}  // namespace files
