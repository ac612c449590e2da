// The executable: the product's options, changed only by the SARVEL_TEST_ variables,
// handed to `serve` (app.h).
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "app.h"
#include "launch_token.h"
#include "start_messages.h"

namespace {

// Writes each text it is given as a line at the end of `file`.
std::function<void(const std::string&)> recorder(std::string file) {
  return [file = std::move(file)](const std::string& text) {
    if (std::FILE* f = std::fopen(file.c_str(), "ab")) {
      std::fprintf(f, "%s\n", text.c_str());
      std::fclose(f);
    }
  };
}

}  // namespace

// No command line; no output but a message when it cannot start. The
// SARVEL_TEST_ variables exist for the tests only and change nothing when unset.
int main() {
  options o;
  // Each message the user would be shown becomes a line of this file, so that a
  // test reads it where no one is there to close a message box.
  if (const char* file = std::getenv("SARVEL_TEST_MESSAGES_FILE")) o.say = recorder(file);
  if (const char* port = std::getenv("SARVEL_TEST_PORT"))
    std::from_chars(port, port + std::strlen(port), o.port);
  if (std::getenv("SARVEL_TEST_NO_BROWSER")) o.open = [](const std::string&) {};
  // Each address the browser would be sent to, as a line of this file: a test
  // knows once the program has ended whether it was sent anywhere.
  if (const char* file = std::getenv("SARVEL_TEST_OPENED_FILE")) o.open = recorder(file);
  // With SARVEL_TEST_PORT=0 the tests learn the port taken from this line,
  // rather than guessing a free one that another process might take first.
  if (std::getenv("SARVEL_TEST_PRINT_PORT"))
    o.bound = [](int port) {
      std::printf("%d\n", port);
      std::fflush(stdout);
    };
  if (const char* pauses = std::getenv("SARVEL_TEST_PAUSES"))
    if (auto schedule = pausesFrom(pauses)) o.store.pauses = *schedule;
  if (const char* off = std::getenv("SARVEL_TEST_NO_KEPT_LIST"); off && std::string(off) == "1") o.keep = false;
  // A file holding the time in Unix milliseconds, read whenever the time is needed, so that a
  // test moves the clock of a running program.
  if (const char* clock = std::getenv("SARVEL_TEST_NOW_FILE"))
    o.now = [file = std::string(clock), real = o.now] {
      std::int64_t ms = 0;
      if (std::FILE* f = std::fopen(file.c_str(), "r")) {
        char text[32] = {};
        const size_t n = std::fread(text, 1, sizeof text - 1, f);
        std::fclose(f);
        if (std::from_chars(text, text + n, ms).ec == std::errc()) return ms;
      }
      return real();
    };
  // While the file SARVEL_TEST_HOLD_KEPT_WRITE names exists, a write of the kept list stops
  // half-way, as if the power went: half its bytes in the temporary file, then no more. It
  // writes "<file>.held" to say so, and the test ends the program there.
  if (const char* hold = std::getenv("SARVEL_TEST_HOLD_KEPT_WRITE"))
    o.keepSave = [marker = std::filesystem::path(hold)](const std::filesystem::path& file, std::string_view bytes) {
      if (!std::filesystem::exists(marker)) return files::replace(file, bytes);
      std::ofstream(file.parent_path() / ("." + file.filename().string() + ".held"), std::ios::binary)
              .write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2))
          << std::flush;
      std::ofstream(marker.string() + ".held") << "held";
      for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    };
  auto token = launch::userToken();
  if (!token) {
    o.say(messages::noToken(token.error()));
    return 1;
  }
  o.token = std::move(*token);
  return serve(std::move(o));
}
