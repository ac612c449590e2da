// The store sync at a real store's scale, beside the one-at-a-time path in the
// same run. Prints one line for the review and one for memory.
//
// Review: a scan ("/woo/all"), a match ("/woo/match") and an update of 1,000
// changed prices ("/woo/update") on a 2,000-product store (10 % variable, 4
// variations each, a 4 KB description on each product, as real stores carry)
// whose every reply comes 100 ms late: wall time, store requests and the size
// of the replies to the page. The one-at-a-time path reads one page at a time,
// whole objects, scans again for the match and writes one item a request.
// Memory: the server's peak memory during a scan of the 20,000-item store of
// forked_stand.h beside the size of its reply, with `_fields` honoured by the
// store and ignored.

#include <httplib.h>

#include <cstdio>
#include <fstream>

#include "connection.h"
#include "forked_stand.h"
#include "store/match.h"
#include "store/push.h"
#include "store/scan.h"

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

// The page's 2,000 products, holding the catalog the store was read for at `scanAt` (0: none).
std::string posted(std::int64_t scanAt) {
  nlohmann::json products = nlohmann::json::array();
  for (int i = 0; i < 2'000; ++i)
    products.push_back({{"id", i + 1}, {"sku", "SKU-" + std::to_string(i)}, {"name", "کالا"}, {"price", 1'250'000},
                        {"status", "موجود"}, {"stock", 1}});
  return nlohmann::json{{"products", products}, {"scan_at", scanAt}}.dump();
}

// The body a route set through its content provider, as the server would send it.
std::string bodyOf(httplib::Response& res) {
  std::string out;
  httplib::DataSink sink;
  sink.write = [&](const char* data, size_t n) {
    out.append(data, n);
    return true;
  };
  while (out.size() < res.content_length_ &&
         res.content_provider_(out.size(), res.content_length_ - out.size(), sink)) {
  }
  return out;
}

// The first 1,000 matched records of a "/woo/match" reply as "/woo/update" items at `price`.
std::string priced(const std::string& matchReply, int price) {
  nlohmann::json items = nlohmann::json::array();
  const auto reply = nlohmann::json::parse(matchReply);
  for (const auto& r : reply["items"]) {
    if (r["state"] != "matched") continue;
    const auto& w = r["woo"];
    items.push_back({{"woo_id", w["id"]}, {"parent_id", w["parent_id"]}, {"kind", w["kind"]}, {"sku", r["sku"]},
                     {"name", r["name"]}, {"regular_price", price}, {"sale_price", 0}, {"stock_status", "instock"}});
    if (items.size() == 1'000) break;
  }
  return nlohmann::json{{"items", items}}.dump();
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

// Scan then match with `c`, the match on that scan when `onScan`, then
// 1,000 of the matched items written at `price`; the three runs added up.
run review(const std::string& url, const client& c, bool onScan, int price) {
  httplib::Request none, body, changes;
  run scan = timed(url, [&](httplib::Response& res) { woo::all(c, none, res); });
  auto kept = c.last->of(load().c);
  body.body = posted(onScan && kept ? millis(kept->at) : 0);
  std::string matched;
  run match = timed(url, [&](httplib::Response& res) {
    woo::match(c, body, res);
    matched = bodyOf(res);
  });
  changes.body = priced(matched, price);
  run update = timed(url, [&](httplib::Response& res) { woo::update(c, changes, res); });
  return {scan.seconds + match.seconds + update.seconds, scan.requests + match.requests + update.requests,
          scan.bytes + match.bytes + update.bytes};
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
  // The path of one request at a time, whole store objects and a scan for every match.
  client old;
  old.parallel = 1;
  old.fields = false;
  {
    forked_stand store(seedReview);
    bench_settings settings(store.url());
    client c;
    run now = review(store.url(), c, true, 130'000);
    httplib::Client(store.url()).Post("/__stand/no-batch");
    run before = review(store.url(), old, false, 140'000);
    std::printf("sync: scan+match+update of 1000 prices, 2000 products (200 variable, 800 variations), replies 100 ms "
                "late: %.1f s, %zu requests, %.1f MB to the page; one at a time: %.1f s, %zu requests, %.1f MB\n",
                now.seconds, now.requests, now.bytes / 1e6, before.seconds, before.requests, before.bytes / 1e6);
  }
  forked_stand big(seedCatalog);
  bench_settings settings(big.url());
  memory("", client{});
  memory(", one at a time with whole objects", old);
  httplib::Client(big.url()).Post("/__stand/faults", R"({"ignore_fields":true})", "application/json");
  memory(", the store ignoring _fields", client{});
}
