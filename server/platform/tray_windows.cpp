#include "platform/tray_windows.h"

#include <shellapi.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/logon_windows.h"
#include "platform/text_windows.h"

namespace {

// What the icon sends its window on a click.
constexpr UINT iconMessage = WM_APP + 1;
enum command : UINT { none, openPage, startAtLogon, quitProgram };
constexpr const wchar_t* windowClass = L"SarvelPriceManagerTray";

NOTIFYICONDATAW iconOf(HWND window) {
  NOTIFYICONDATAW icon{};
  icon.cbSize = sizeof icon;
  icon.hWnd = window;
  icon.uID = 1;
  icon.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
  icon.uCallbackMessage = iconMessage;
  icon.hIcon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  lstrcpynW(icon.szTip, L"Sarvel Price Manager", ARRAYSIZE(icon.szTip));
  return icon;
}

// Shows the menu where the pointer is; the entry chosen, 0 for none.
UINT chosen(HWND window) {
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, openPage, L"باز کردن فهرست قیمت");
  AppendMenuW(menu, MF_STRING | (logon::on() ? MF_CHECKED : MF_UNCHECKED), startAtLogon, L"اجرا هنگام ورود به ویندوز");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, quitProgram, L"خروج");
  SetMenuDefaultItem(menu, openPage, FALSE);
  POINT at{};
  GetCursorPos(&at);
  // Without these two the menu would not close when the user clicks elsewhere.
  SetForegroundWindow(window);
  const UINT picked = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LAYOUTRTL, at.x, at.y, 0, window, nullptr));
  PostMessageW(window, WM_NULL, 0, 0);
  DestroyMenu(menu);
  return picked;
}

// The tests' commands (tray_windows.h): the file's folder is watched, and the
// lines added since the last look are the commands to carry out.
class testCommands {
 public:
  testCommands() : file_(wintext::variable(L"SARVEL_TEST_TRAY_COMMANDS")) {
    if (file_.empty()) return;
    change_ = FindFirstChangeNotificationW(file_.parent_path().c_str(), FALSE,
                                           FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE |
                                               FILE_NOTIFY_CHANGE_SIZE);
  }
  ~testCommands() {
    if (change_ != INVALID_HANDLE_VALUE) FindCloseChangeNotification(change_);
  }
  testCommands(const testCommands&) = delete;
  testCommands& operator=(const testCommands&) = delete;

  // Signalled when the folder changed; INVALID_HANDLE_VALUE without the tests' file.
  HANDLE change() const { return change_; }

  // The whole lines added since the last call; watches on for the next change.
  std::vector<UINT> fresh() {
    if (change_ != INVALID_HANDLE_VALUE) FindNextChangeNotification(change_);
    std::vector<UINT> out;
    const std::string text = files::read(file_).value_or("");
    size_t line = 0, from = 0;
    for (size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1, ++line) {
      if (line < done_) continue;
      const std::string_view word = std::string_view(text).substr(from, end - from);
      out.push_back(word == "open" ? openPage : word == "logon" ? startAtLogon : word == "quit" ? quitProgram : none);
    }
    done_ = line;
    return out;
  }

 private:
  std::filesystem::path file_;
  HANDLE change_ = INVALID_HANDLE_VALUE;
  size_t done_ = 0;
};

}  // namespace

tray::tray(std::function<void()> open, std::function<void()> quit) : open_(std::move(open)), quit_(std::move(quit)) {
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  thread_ = std::thread([this, ready] { run(ready); });
  WaitForSingleObject(ready, INFINITE);
  CloseHandle(ready);
}

tray::~tray() {
  PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
  thread_.join();
}

void tray::choose(UINT command) {
  if (command == openPage) open_();
  if (command == startAtLogon) logon::set(!logon::on());
  if (command == quitProgram) quit_();
}

LRESULT CALLBACK tray::proc(HWND window, UINT message, WPARAM w, LPARAM l) {
  // Sent to every window when the taskbar starts again (after Explorer was restarted): the icon is put back.
  static const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  auto* self = reinterpret_cast<tray*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCCREATE) {
    SetWindowLongPtrW(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams));
  } else if (message == iconMessage) {
    if (LOWORD(l) == WM_LBUTTONDBLCLK) self->choose(openPage);
    if (LOWORD(l) == WM_RBUTTONUP) self->choose(chosen(window));
    return 0;
  } else if (message == WM_DESTROY) {
    NOTIFYICONDATAW icon = iconOf(window);
    Shell_NotifyIconW(NIM_DELETE, &icon);
    return 0;
  } else if (message == taskbarCreated) {
    NOTIFYICONDATAW icon = iconOf(window);
    Shell_NotifyIconW(NIM_ADD, &icon);
  }
  return DefWindowProcW(window, message, w, l);
}

void tray::run(HANDLE ready) {
  // The thread's message queue, made now, so that the destructor's WM_QUIT always finds it.
  MSG message;
  PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  threadId_ = GetCurrentThreadId();
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW kind{};
  kind.lpfnWndProc = proc;
  kind.hInstance = instance;
  kind.lpszClassName = windowClass;
  RegisterClassW(&kind);
  // Never shown: it only receives the icon's clicks and the taskbar's news.
  window_ = CreateWindowExW(0, windowClass, L"Sarvel Price Manager", 0, 0, 0, 0, 0, nullptr, nullptr, instance, this);
  if (window_) {
    NOTIFYICONDATAW icon = iconOf(window_);
    Shell_NotifyIconW(NIM_ADD, &icon);
  }
  SetEvent(ready);
  // Without a window (no desktop to show it on, as in the tests under wine) the
  // tests' commands are still carried out.
  testCommands tests;
  for (UINT c : tests.fresh()) choose(c);
  HANDLE change = tests.change();
  const DWORD watched = change != INVALID_HANDLE_VALUE ? 1 : 0;
  for (;;) {
    if (MsgWaitForMultipleObjects(watched, &change, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 && watched) {
      for (UINT c : tests.fresh()) choose(c);
      continue;
    }
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        if (window_) DestroyWindow(window_);
        return;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}
