#include <charconv>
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
  if (const char* pauses = std::getenv("SARVEL_TEST_PAUSES"))
    if (auto schedule = pausesFrom(pauses)) o.store.pauses = *schedule;
  return serve(std::move(o));
}
