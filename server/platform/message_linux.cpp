// message.h on Linux: a program started from a terminal or a launcher's log says it on standard error.
#include <cstdio>

#include "platform/message.h"

void show_message(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}
