// message.h on Windows: a message box laid out right to left, the text in UTF-16.
#include <windows.h>

#include "platform/message.h"
#include "platform/text_windows.h"

void show_message(const std::string& text) {
  MessageBoxW(nullptr, wintext::wide(text).c_str(), L"Sarvel Price Manager",
              MB_OK | MB_ICONWARNING | MB_RTLREADING | MB_RIGHT | MB_SETFOREGROUND);
}
