// desktop.h on POSIX systems: no icon and no shortcuts; SIGTERM and SIGINT
// quit through the same clean stop as Windows' tray menu. A handler rather than
// blocked signals: every thread, the browser launcher's included, may take one.
#include "platform/desktop.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

// The write end of the pipe the handler tells the desktop's thread through.
std::atomic<int> told = -1;

void onSignal(int) {
  const char quit = 'q';
  if (const int fd = told.load(); fd >= 0) (void)::write(fd, &quit, 1);
}

}  // namespace

struct desktop::presence {
  int pipe[2] = {-1, -1};
  std::thread thread;
};

desktop::desktop(const std::filesystem::path&, std::function<void()>, std::function<void()> quit)
    : presence_(std::make_unique<presence>()) {
  if (::pipe(presence_->pipe) != 0) return;
  told = presence_->pipe[1];
  presence_->thread = std::thread([from = presence_->pipe[0], quit = std::move(quit)] {
    char said = 0;
    while (::read(from, &said, 1) == 1 && said == 'q') quit();
  });
  struct sigaction on {};
  on.sa_handler = onSignal;
  sigemptyset(&on.sa_mask);
  on.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &on, nullptr);
  sigaction(SIGINT, &on, nullptr);
}

desktop::~desktop() {
  if (!presence_->thread.joinable()) return;
  signal(SIGTERM, SIG_DFL);
  signal(SIGINT, SIG_DFL);
  told = -1;
  const char end = 'e';
  (void)::write(presence_->pipe[1], &end, 1);
  presence_->thread.join();
  ::close(presence_->pipe[0]);
  ::close(presence_->pipe[1]);
}
