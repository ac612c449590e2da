// The executable itself, started as the browser tests start it: the test
// switches are read from the environment, and SARVEL_TEST_PRINT_PORT says the
// port taken so that a test never has to guess a free one. Started through
// POSIX calls; tests/windows starts the Windows executable under wine.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "running_app.h"

namespace {

// Long enough for a loaded machine to start the process; only a broken
// executable ever reaches it.
constexpr int give_up_ms = 20'000;

struct started {
  pid_t pid = -1;
  int out = -1;  // the process's standard output
};

// Starts the executable with only these environment variables, its standard
// output on a pipe.
started start(const std::vector<std::string>& env) {
  started s;
  int fds[2];
  if (pipe(fds) != 0) return s;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::vector<char*> envp;
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(SARVEL_EXE), nullptr};
  if (posix_spawn(&s.pid, SARVEL_EXE, &actions, nullptr, argv, envp.data()) != 0) s.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  s.out = fds[0];
  return s;
}

// What the process writes up to its first line end, or up to its end;
// nullopt when it says nothing within give_up_ms.
std::optional<std::string> first_line(int fd) {
  std::string text;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, give_up_ms) <= 0) return std::nullopt;
    char c;
    if (read(fd, &c, 1) != 1 || c == '\n') return text;
    text += c;
  }
}

// Ends the process (when it still runs) and gives its exit status.
int finish(started s, bool end_it) {
  if (end_it) kill(s.pid, SIGTERM);
  int status = 0;
  waitpid(s.pid, &status, 0);
  close(s.out);
  return status;
}

TEST(main, prints_the_port_it_took_and_serves_there) {
  started s = start({"SARVEL_TEST_NO_BROWSER=1", "SARVEL_TEST_PORT=0", "SARVEL_TEST_PRINT_PORT=1"});
  ASSERT_GT(s.pid, 0) << "could not start " << SARVEL_EXE;
  auto line = first_line(s.out);
  ASSERT_TRUE(line) << "no port printed";
  int port = std::stoi(*line);
  EXPECT_GT(port, 0);
  auto res = httplib::Client("127.0.0.1", port).Get("/app/");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  finish(s, true);
}

TEST(main, says_nothing_when_it_cannot_bind_whatever_the_switch) {
  running_app holder;
  const std::string held = "SARVEL_TEST_PORT=" + std::to_string(holder.port());
  for (bool print : {false, true}) {
    std::vector<std::string> env{"SARVEL_TEST_NO_BROWSER=1", held};
    if (print) env.emplace_back("SARVEL_TEST_PRINT_PORT=1");
    started s = start(env);
    ASSERT_GT(s.pid, 0);
    EXPECT_EQ(first_line(s.out), std::optional<std::string>("")) << "print switch " << print;
    int status = finish(s, false);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "print switch " << print;
  }
}

TEST(main, a_stop_signal_ends_serving_cleanly_and_frees_the_port) {
  for (int sig : {SIGTERM, SIGINT}) {
    started s = start({"SARVEL_TEST_NO_BROWSER=1", "SARVEL_TEST_PORT=0", "SARVEL_TEST_PRINT_PORT=1"});
    ASSERT_GT(s.pid, 0);
    auto line = first_line(s.out);
    ASSERT_TRUE(line) << "no port printed";
    httplib::Client client("127.0.0.1", std::stoi(*line));
    ASSERT_TRUE(client.Get("/app/"));
    kill(s.pid, sig);
    int status = finish(s, false);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "signal " << sig << ", status " << status;
    EXPECT_FALSE(client.Get("/app/")) << "signal " << sig << ": still answered";
  }
}

}  // namespace
