// desktop.h on Windows: the shortcuts and the logon entry put right first, then
// the notification-area icon for as long as the program serves.
#include "platform/desktop.h"

#include "platform/logon_windows.h"
#include "platform/shortcuts_windows.h"
#include "platform/tray_windows.h"

struct desktop::presence {
  presence(std::function<void()> open, std::function<void()> quit) : icon(std::move(open), std::move(quit)) {}
  tray icon;
};

desktop::desktop(const std::filesystem::path& keep, std::function<void()> open, std::function<void()> quit) {
  logon::mend();
  shortcuts::place(keep);
  presence_ = std::make_unique<presence>(std::move(open), std::move(quit));
}

desktop::~desktop() = default;
