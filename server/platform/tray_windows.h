#pragma once
// The program's icon in the notification area while it serves, named by its
// tip, on a thread of its own. Its menu: «باز کردن فهرست قیمت» (also a
// double-click on the icon), «اجرا هنگام ورود به ویندوز» (checked while the
// program starts at logon; logon_windows.h) and «خروج».
//
// With SARVEL_TEST_TRAY_COMMANDS naming a file, the tests choose from the menu
// through it: each line added to the file, "open", "logon" or "quit", is
// carried out as the menu's entry would be, as soon as the file changes.
#include <windows.h>

#include <functional>
#include <thread>

class tray {
 public:
  tray(std::function<void()> open, std::function<void()> quit);
  // Takes the icon away and ends the thread.
  ~tray();
  tray(const tray&) = delete;
  tray& operator=(const tray&) = delete;

 private:
  void run(HANDLE ready);
  // Carries out one of the menu's entries.
  void choose(UINT command);
  static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM w, LPARAM l);

  std::function<void()> open_, quit_;
  HWND window_ = nullptr;
  DWORD threadId_ = 0;
  std::thread thread_;
};
