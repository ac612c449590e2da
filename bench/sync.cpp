// The store sync at a real store's scale, beside the one-at-a-time path in the
// same run. Prints one line for the review and one for memory.
//
// Review: a scan ("/woo/all") and then a match ("/woo/match") of a 2,000-product
// store (10 % variable, 4 variations each, a 4 KB description on each product,
// as real stores carry) whose every reply comes 100 ms late: wall time, store
// requests and the size of the replies to the page.
// Memory: the server's peak memory during a scan of the 20,000-item store of
// forked_stand.h beside the size of its reply, with `_fields` honoured by the
// store and ignored.

#include <httplib.h>

#include <cstdio>
#include <fstream>

#include "catalog.h"
#include "forked_stand.h"
#include "match.h"

namespace {

void seedReview(wcstand::Stand& s) {
  const std::string description(4096, 'd');
  for (int i = 0; i < 2'000; ++i) {
    const std::string n = std::to_string(i);
    wcstand::Product p{.name = "کالای " + n, .sku = "SKU-" + n, .regular_price = "125000"};
    p.extra["description"] = description;
    if (i % 10 == 0) {
      p.type = "variable";
      for (int v = 0; v < 4; ++v)
        p.variations.push_back({.sku = "SKU-" + n + "-" + std::to_string(v), .regular_price = "99000"});
    }
    s.add(std::move(p));
  }
  s.delay(std::chrono::milliseconds(100));
}

std::string posted() {
  nlohmann::json products = nlohmann::json::array();
  for (int i = 0; i < 2'000; ++i)
    products.push_back({{"id", i + 1}, {"sku", "SKU-" + std::to_string(i)}, {"name", "کالا"}, {"price", 1'250'000},
                        {"status", "موجود"}, {"stock", 1}});
  return nlohmann::json{{"products", products}}.dump();
}

// The store requests logged since the last call, read through the stand-in's control routes.
size_t requests(const std::string& url) {
  httplib::Client control(url);
  auto log = control.Get("/__stand/log");
  control.Delete("/__stand/log");
  return log ? nlohmann::json::parse(log->body).size() : 0;
}

struct run {
  double seconds = 0;
  size_t requests = 0, bytes = 0;
};

run timed(const std::string& url, const std::function<void(httplib::Response&)>& route) {
  requests(url);
  httplib::Response res;
  const auto start = std::chrono::steady_clock::now();
  route(res);
  run r{since(start), requests(url), res.content_length_};
  if (res.status != 200) {
    std::fprintf(stderr, "sync: a route failed with %d\n", res.status);
    std::exit(1);
  }
  return r;
}

// Scan then match with `c`; the two runs added up.
run review(const std::string& url, const client& c) {
  httplib::Request none, body;
  body.body = posted();
  run scan = timed(url, [&](httplib::Response& res) { woo::all(c, none, res); });
  run match = timed(url, [&](httplib::Response& res) { woo::match(c, body, res); });
  return {scan.seconds + match.seconds, scan.requests + match.requests, scan.bytes + match.bytes};
}

// A line of /proc/self/status in MiB, such as "VmRSS" (now) or "VmHWM" (the peak).
double statusMiB(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(key + ":")) return std::stod(line.substr(key.size() + 1)) / 1024.0;
  return 0;
}

// The scan of `url` with `c`: its peak over the idle process, its reply's
// size, and what the process still holds after the request has ended.
void memory(const std::string& label, const client& c) {
  std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from now
  const double idle = statusMiB("VmRSS");
  size_t bytes = 0;
  {
    httplib::Request none;
    httplib::Response res;
    woo::all(c, none, res);
    bytes = res.content_length_;
  }
  std::printf("sync: scan of 20000 items%s: peak +%.0f MiB for a %.1f MB reply, +%.0f MiB held after\n", label.c_str(),
              statusMiB("VmHWM") - idle, bytes / 1e6, statusMiB("VmRSS") - idle);
}

}  // namespace

int main() {
  {
    forked_stand store(seedReview);
    bench_settings settings(store.url());
    client c;
    run now = review(store.url(), c);
    std::printf("sync: scan+match of 2000 products (200 variable, 800 variations), replies 100 ms late: "
                "%.1f s, %zu requests, %.1f MB to the page\n",
                now.seconds, now.requests, now.bytes / 1e6);
  }
  forked_stand big(seedCatalog);
  bench_settings settings(big.url());
  memory("", client{});
}
