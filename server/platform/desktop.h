#pragma once
// The program's place on the user's desktop while it serves, outside the page.
// On Windows: its shortcuts (the Start menu's made on first start, the
// desktop's asked for once; both mended when the program has moved) and an
// icon in the notification area whose menu opens the page, turns starting at
// logon on and off, and quits. On Linux: SIGTERM and SIGINT quit.

#include <filesystem>
#include <functional>
#include <memory>

class desktop {
 public:
  // `keep` is the per-user folder where what was asked once is remembered;
  // `open` shows the page in the browser, `quit` ends serving cleanly. Both are
  // called from a thread of the desktop's own.
  desktop(const std::filesystem::path& keep, std::function<void()> open, std::function<void()> quit);
  // Takes the icon away (or gives the signals back) and waits for the thread.
  ~desktop();
  desktop(const desktop&) = delete;
  desktop& operator=(const desktop&) = delete;

  struct presence;

 private:
  std::unique_ptr<presence> presence_;
};
