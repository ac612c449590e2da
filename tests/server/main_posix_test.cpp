// The executable itself, started as the browser tests start it: the test
// switches are read from the environment, and SARVEL_TEST_PRINT_PORT says the
// port taken so that a test never has to guess a free one. A start finds its
// launch token in its settings folder, and a start whose port is taken asks
// who holds it before it sends the browser there. Started through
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

#include "launch_guard.h"
#include "launch_token.h"
#include "running_app.h"
#include "start_messages.h"
// After the store's headers: its mode() would hide their enum of that name.
#include "private_home.h"

namespace {

// Long enough for a loaded machine to start the process; only a broken
// executable ever reaches it.
constexpr int give_up_ms = 20'000;

struct started {
  pid_t pid = -1;
  int out = -1;  // the process's standard output
  int err = -1;  // and its standard error
};

// Starts the executable with only these environment variables, its standard
// output and error on pipes.
started start(const std::vector<std::string>& env) {
  started s;
  int fds[2], errs[2];
  if (pipe(fds) != 0 || pipe(errs) != 0) return s;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errs[1], STDERR_FILENO);
  for (int fd : {fds[0], fds[1], errs[0], errs[1]}) posix_spawn_file_actions_addclose(&actions, fd);
  std::vector<char*> envp;
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(SARVEL_EXE), nullptr};
  if (posix_spawn(&s.pid, SARVEL_EXE, &actions, nullptr, argv, envp.data()) != 0) s.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  close(errs[1]);
  s.out = fds[0];
  s.err = errs[0];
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
  close(s.err);
  return status;
}

// Each start keeps its settings, its launch token among them, in a folder of the test's own.
class executable : public private_home {
 protected:
  std::vector<std::string> env(std::vector<std::string> switches) const {
    switches.push_back("APPDATA=" + (root / "appdata").string());
    return switches;
  }
  std::filesystem::path tokenFile() const { return root / "appdata" / "SarvelPriceManager" / "launch-token"; }

  // Starts the program on `port` (0: any) and gives the port it says it took.
  int serving(started& s, int port) {
    s = start(env({"SARVEL_TEST_NO_BROWSER=1", "SARVEL_TEST_PORT=" + std::to_string(port), "SARVEL_TEST_PRINT_PORT=1"}));
    EXPECT_GT(s.pid, 0) << "could not start " << SARVEL_EXE;
    auto line = first_line(s.out);
    EXPECT_TRUE(line) << "no port printed";
    return line ? std::stoi(*line) : 0;
  }
};

TEST_F(executable, prints_the_port_it_took_and_serves_there_through_the_launch_address) {
  started s;
  const int port = serving(s, 0);
  ASSERT_GT(port, 0);
  const std::string token = slurp(tokenFile());
  EXPECT_EQ(token.size(), 64u);
  EXPECT_EQ(mode(tokenFile()), 0600u);
  httplib::Client browser("127.0.0.1", port);
  auto refused = browser.Get("/app/");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 403);
  auto launched = browser.Get("/open?token=" + token);
  ASSERT_TRUE(launched);
  EXPECT_EQ(launched->status, 302);
  EXPECT_TRUE(launched->get_header_value("Set-Cookie").starts_with(launch::cookie(port, token) + ";"));
  auto res = browser.Get("/app/", {{"Cookie", launch::cookie(port, token)}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  finish(s, true);
}

TEST_F(executable, the_cookie_outlives_a_restart_and_a_new_token_file_ends_it) {
  started s;
  const int port = serving(s, 0);
  ASSERT_GT(port, 0);
  const std::string cookie = launch::cookie(port, slurp(tokenFile()));
  finish(s, true);
  auto page = [&] { return httplib::Client("127.0.0.1", port).Get("/app/", {{"Cookie", cookie}}); };

  ASSERT_EQ(serving(s, port), port);
  auto again = page();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 200) << "the same token file let the cookie in";
  finish(s, true);

  std::filesystem::remove(tokenFile());
  ASSERT_EQ(serving(s, port), port);
  EXPECT_NE(launch::cookie(port, slurp(tokenFile())), cookie);
  auto old = page();
  ASSERT_TRUE(old);
  EXPECT_EQ(old->status, 403) << "the old token let the cookie in";
  finish(s, true);
}

TEST_F(executable, a_taken_port_sends_the_browser_only_to_the_users_own_server) {
  // The user's token, made in the folder the program reads as it would make it.
  auto token = launch::userToken();
  ASSERT_TRUE(token) << token.error();
  options mine;
  mine.token = *token;
  running_app own(mine), anotherUser;
  httplib::Server anotherProgram;
  anotherProgram.Get(".*", [](const httplib::Request&, httplib::Response& res) { res.set_content("<p>hi</p>", "text/html"); });
  const int foreign = anotherProgram.bind_to_any_port("127.0.0.1");
  std::thread foreignServing([&] { anotherProgram.listen_after_bind(); });
  struct {
    const char* holder;
    int port;
    int exit;
    std::string said, opened;  // each a line of its file, or "" for no file
  } cases[] = {
      {"the user's own server", own.port(), 0, "", launch::address("127.0.0.1", own.port(), *token)},
      {"this program of another user", anotherUser.port(), 1, messages::portHeldByAnotherUser(anotherUser.port()), ""},
      {"another program", foreign, 1, messages::portHeldByAnotherProgram(foreign), ""},
  };
  const auto said = root / "said", opened = root / "opened";
  for (const auto& c : cases) {
    for (bool print : {false, true}) {
      SCOPED_TRACE(std::string(c.holder) + (print ? ", printing the port" : ""));
      std::filesystem::remove(said);
      std::filesystem::remove(opened);
      std::vector<std::string> switches{"SARVEL_TEST_PORT=" + std::to_string(c.port),
                                        "SARVEL_TEST_MESSAGES_FILE=" + said.string(),
                                        "SARVEL_TEST_OPENED_FILE=" + opened.string()};
      if (print) switches.emplace_back("SARVEL_TEST_PRINT_PORT=1");
      started s = start(env(switches));
      ASSERT_GT(s.pid, 0);
      EXPECT_EQ(first_line(s.out), std::optional<std::string>("")) << "it printed";
      const int status = finish(s, false);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exit) << status;
      EXPECT_EQ(std::filesystem::exists(said) ? slurp(said) : "", c.said.empty() ? "" : c.said + "\n");
      EXPECT_EQ(std::filesystem::exists(opened) ? slurp(opened) : "", c.opened.empty() ? "" : c.opened + "\n");
    }
  }
  // Without the switch, the message goes to standard error.
  started s = start(env({"SARVEL_TEST_PORT=" + std::to_string(foreign), "SARVEL_TEST_NO_BROWSER=1"}));
  EXPECT_EQ(first_line(s.err), std::optional<std::string>(messages::portHeldByAnotherProgram(foreign)));
  const int status = finish(s, false);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  anotherProgram.stop();
  foreignServing.join();
}

TEST_F(executable, a_settings_folder_it_cannot_make_stops_the_start_with_a_message) {
  spit(root / "appdata", "a file where the folder would be");
  const auto said = root / "said";
  started s = start(env({"SARVEL_TEST_PORT=0", "SARVEL_TEST_PRINT_PORT=1", "SARVEL_TEST_MESSAGES_FILE=" + said.string()}));
  ASSERT_GT(s.pid, 0);
  EXPECT_EQ(first_line(s.out), std::optional<std::string>("")) << "it served";
  const int status = finish(s, false);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  const std::string message = slurp(said);
  EXPECT_TRUE(message.starts_with("برنامه باز نشد: کلید ورود برنامه در پوشهٔ تنظیمات خوانده یا نوشته نشد (" +
                                  (root / "appdata").string() + "/SarvelPriceManager: "))
      << message;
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
