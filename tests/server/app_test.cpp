#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "app.h"
#include "running_app.h"

namespace {

TEST(app, second_start_opens_the_running_instance_and_ends) {
  running_app first;
  std::vector<std::string> opened;
  options second;
  second.port = first.port();
  second.open = [&](const std::string& url) { opened.push_back(url); };
  // Checked first so that a port shared by two instances fails here instead of serving forever.
  ASSERT_FALSE(app(second).bind()) << "a second instance could listen on the held port";
  EXPECT_EQ(serve(second), 0);
  EXPECT_EQ(opened, std::vector<std::string>{"http://127.0.0.1:" + std::to_string(first.port()) + "/"});
  auto res = first.client().Get("/app/");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200) << "the first instance stopped serving";
}

TEST(app, keeps_the_listening_socket_from_launched_programs) {
  // A browser started by the server must not inherit the port, or it would
  // hold the port after the server ends and block the next start.
  running_app server;
  int sockets = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    int fd = std::stoi(entry.path().filename());
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
    ++sockets;
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC) << "socket " << fd << " would be inherited";
  }
  EXPECT_GT(sockets, 0);
}

}  // namespace
