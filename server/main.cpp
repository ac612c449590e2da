// The executable: the product's options, changed only by the SARVEL_TEST_ variables,
// handed to `serve` (app.h).
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app.h"

// No command line and no output. The SARVEL_TEST_ variables exist for the
// tests only and change nothing when unset.
int main() {
  options o;
  if (const char* port = std::getenv("SARVEL_TEST_PORT"))
    std::from_chars(port, port + std::strlen(port), o.port);
  if (std::getenv("SARVEL_TEST_NO_BROWSER")) o.open = [](const std::string&) {};
  // With SARVEL_TEST_PORT=0 the tests learn the port taken from this line,
  // rather than guessing a free one that another process might take first.
  if (std::getenv("SARVEL_TEST_PRINT_PORT"))
    o.bound = [](int port) {
      std::printf("%d\n", port);
      std::fflush(stdout);
    };
  if (const char* pauses = std::getenv("SARVEL_TEST_PAUSES"))
    if (auto schedule = pausesFrom(pauses)) o.store.pauses = *schedule;
  return serve(std::move(o));
}
