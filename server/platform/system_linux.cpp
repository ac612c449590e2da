// system.h on Linux: xdg-open started without a shell, SO_REUSEADDR alone, malloc_trim.
#include "platform/system.h"

#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>
#include <thread>

extern char** environ;

void open_browser(const std::string& url) {
  // The launcher's own complaints (no desktop, no browser) are not ours to print.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  int failed = posix_spawnp(&pid, "xdg-open", &quiet, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (failed) return;
  // Reaped on a thread of its own, so it leaves no zombie and nothing waits for it.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

void exclusive_port(socket_t sock) {
  // Not SO_REUSEPORT, httplib's default: it would let a second instance listen
  // on the same port. SO_REUSEADDR alone refuses that on Linux.
  int yes = 1;
  setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

void giveBack() { malloc_trim(0); }

void largeBlocksApart() { mallopt(M_MMAP_THRESHOLD, 1 << 20); }
