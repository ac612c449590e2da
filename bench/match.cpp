// "/woo/match" of 10,000 posted products against the 20,000-item catalog of
// scan.cpp. The store's replies are recorded once and then served from memory,
// so the time printed is the server's alone: reading the store's pages and the
// request, indexing, matching and writing the reply. Prints one line.

#include <httplib.h>

#include <cstdio>
#include <map>
#include <memory>

#include "forked_stand.h"
#include "store/match.h"

namespace {

std::string postedProducts() {
  nlohmann::json products = nlohmann::json::array();
  for (int i = 0; i < 10'000; ++i) {
    // Most are found, some typed with Persian digits and capitals, some absent, some without a SKU.
    std::string sku = i % 10 == 9 ? "" : i % 10 == 8 ? "NEW-" + std::to_string(i) : "sku-" + std::to_string(i);
    if (i % 10 == 7) sku = " SKU–" + std::to_string(i) + "‌";
    products.push_back({{"id", i + 1}, {"sku", sku}, {"name", "کالای " + std::to_string(i)}, {"price", 1'250'000},
                        {"sitePrice", 1'250'000}, {"discountPrice", 0}, {"wholesalePrice", 0},
                        {"consumerPrice", 0}, {"status", "موجود"}, {"stock", 1}});
  }
  return nlohmann::json{{"products", products}}.dump();
}

}  // namespace

int main() {
  forked_stand store(seedCatalog);
  bench_settings settings(store.url());
  auto replies = std::make_shared<std::map<std::string, http::reply>>();
  client recording, replaying;
  recording.send = [replies, live = http::curl()](const http::request& r) {
    auto got = live(r);
    if (got) (*replies)[r.url] = *got;
    return got;
  };
  replaying.send = [replies](const http::request& r) -> std::expected<http::reply, std::string> {
    auto it = replies->find(r.url);
    if (it == replies->end()) return std::unexpected("not recorded: " + r.url);
    return it->second;
  };

  httplib::Request req;
  req.body = postedProducts();
  httplib::Response live;
  auto start = std::chrono::steady_clock::now();
  woo::match(recording, req, live);
  const double withStore = since(start);

  httplib::Response res;
  const double cpu = cpuSeconds();
  start = std::chrono::steady_clock::now();
  woo::match(replaying, req, res);
  const double wall = since(start), used = cpuSeconds() - cpu;
  if (live.status != 200 || res.status != 200) {
    std::fprintf(stderr, "match: failed with %d / %d\n", live.status, res.status);
    return 1;
  }
  std::printf("match: 10000 posted products against 20000 site items: server %.2f s (CPU %.2f s) apart from the "
              "store's; %.2f s with the stand-in answering\n",
              wall, used, withStore);
}
