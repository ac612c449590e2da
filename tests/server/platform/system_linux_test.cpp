// Opening the browser on Linux: xdg-open started without a shell.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/system.h"

namespace {

namespace fs = std::filesystem;

// Everything written into the FIFO `path` by the first writer, read as it comes.
std::string heard(const fs::path& path) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  std::string got;
  pollfd ready{fd, POLLIN, 0};
  // The 10 seconds run out only when the launcher never writes.
  while (poll(&ready, 1, 10'000) > 0) {
    char buf[512];
    auto n = read(fd, buf, sizeof buf);
    if (n == 0) break;  // the writer is done
    if (n > 0) got.append(buf, n);
  }
  close(fd);
  return got;
}

// PATH holding only `dir` for the length of one test.
class path_only {
 public:
  explicit path_only(const fs::path& dir) : saved_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    setenv("PATH", dir.c_str(), 1);
  }
  ~path_only() { setenv("PATH", saved_.c_str(), 1); }

 private:
  std::string saved_;
};

TEST(system_linux, opens_the_browser_with_the_address_as_one_argument) {
  auto dir = fs::temp_directory_path() / ("opener-" + std::to_string(getpid()));
  fs::create_directories(dir);
  auto said = dir / "said";
  ASSERT_EQ(mkfifo(said.c_str(), 0600), 0);
  // A stand-in launcher that reports its arguments, one a line.
  std::ofstream(dir / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << said.string() << "'\n";
  fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  // Shell syntax in the address must reach the launcher untouched.
  const std::string url = "http://127.0.0.1:19797/?a=1&b=$(touch x);'q' *";
  {
    path_only path(dir);
    open_browser(url);
  }
  EXPECT_EQ(heard(said), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(fs::current_path() / "x"));
  fs::remove_all(dir);
}

TEST(system_linux, ignores_a_missing_launcher) {
  auto empty = fs::temp_directory_path() / ("no-opener-" + std::to_string(getpid()));
  fs::create_directories(empty);
  {
    path_only path(empty);
    open_browser("http://127.0.0.1:19797/");
  }
  fs::remove_all(empty);
}

}  // namespace
