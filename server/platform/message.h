#pragma once
// Telling the user why the program could not start: it has no window of its
// own to say so (message_linux.cpp, message_windows.cpp).

#include <string>

// Shows `text`, a Persian sentence, and returns once it is shown: on Windows a
// right-to-left message box the user closes; on Linux a line on standard error.
void show_message(const std::string& text);
