// A full scan through "/woo/all" of a 20,000-item catalog (2,000 variable
// products) from a stand-in with no delay. Prints one line.

#include <httplib.h>

#include <cstdio>

#include "forked_stand.h"
#include "json.h"
#include "store/scan.h"

int main() {
  forked_stand store(seedCatalog);
  bench_settings settings(store.url());
  const double cpu = cpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  httplib::Request req;
  httplib::Response res;
  woo::all(client{}, req, res);
  const double wall = since(start), used = cpuSeconds() - cpu;
  if (res.status != 200) {
    std::fprintf(stderr, "scan: the scan failed with %d\n", res.status);
    return 1;
  }
  std::printf("scan: 20000 items (2000 variable products) through /woo/all: wall %.2f s, server CPU %.2f s, "
              "peak memory %.0f MiB\n",
              wall, used, peakMiB());
}
