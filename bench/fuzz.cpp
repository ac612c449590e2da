// A bounded fuzz run of the running server: mutated bodies posted to every
// "/woo/" route, and mutated store replies served by the stand-in, until a
// count or a time is reached. The server must answer every request, and a
// refused request must leave the settings file as it was. Prints one line.

#include <httplib.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <thread>

#include "app.h"
#include "forked_stand.h"

namespace {

constexpr long limitCount = 100'000;
constexpr double limitSeconds = 180;

std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `seed` changed in one of several ways a broken or hostile sender would change it.
std::string mutate(std::string s, std::mt19937& rng) {
  static const std::string tokens[] = {"null", "[", "]", "{", "}", "\"", ",", ":", "1e300", "-1", "0.5", "true",
                                       "\"x\"", "\\u0000", "\\ud800", "{}", "[]", "9223372036854775808"};
  auto at = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n)(rng); };
  const int edits = 1 + static_cast<int>(at(3));
  for (int e = 0; e < edits; ++e) {
    switch (at(5)) {
      case 0: if (!s.empty()) s[at(s.size() - 1)] = static_cast<char>(at(255)); break;
      case 1: s.insert(at(s.size()), tokens[at(std::size(tokens) - 1)]); break;
      case 2: s.resize(at(s.size())); break;
      case 3: if (!s.empty()) { size_t a = at(s.size() - 1); s.insert(a, s.substr(a, at(64))); } break;
      case 4: { int depth = static_cast<int>(at(300)); s = std::string(depth, '[') + s + std::string(depth, ']'); } break;
      default: s.erase(at(s.size()), at(8)); break;
    }
  }
  return s;
}

}  // namespace

int main() {
  wcstand::Stand stand;
  if (!stand.start()) return 1;
  for (int i = 0; i < 30; ++i) stand.add({.name = "کالا " + std::to_string(i), .sku = "S" + std::to_string(i)});
  stand.add({.name = "پیراهن", .type = "variable", .variations = {{.sku = "V1"}, {.sku = "V2"}}});
  bench_settings settings(stand.url());
  std::string before = slurp(cfg());

  options o;
  o.port = 0;
  o.open = [](const std::string&) {};
  o.store.pauses = {};
  o.store.sleep = [](std::chrono::seconds) {};
  app server(std::move(o));
  if (!server.bind()) return 1;
  std::thread serving([&] { server.run(); });
  while (!server.running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  httplib::Client http("127.0.0.1", server.port());

  const std::string item = R"({"woo_id":1,"parent_id":0,"kind":"product","sku":"S0","name":"n","regular_price":100,)"
                           R"("sale_price":90,"stock_status":"instock"})";
  const std::pair<std::string, std::string> seeds[] = {
      {"/woo/config", R"({"url":")" + stand.url() + R"(","key":"ck_test","secret":""})"},
      {"/woo/match", R"({"products":[{"id":1,"sku":"S1","name":"a","price":1000,"sitePrice":0,"discountPrice":0,)"
                     R"("wholesalePrice":0,"consumerPrice":0,"status":"موجود","stock":1}]})"},
      {"/woo/update", R"({"items":[)" + item + "]}"},
      {"/woo/create-drafts", R"({"items":[{"sku":"N","name":"n","regular_price":5,"sale_price":0,"stock_status":"instock"}]})"},
      {"/woo/test", ""},
      {"/woo/all", ""},
  };
  const std::string storeReply = stand.items().dump();
  std::mt19937 rng(19797);
  long sent = 0, refused = 0, storeReplies = 0, failures = 0;
  const auto start = std::chrono::steady_clock::now();
  while (sent < limitCount && since(start) < limitSeconds) {
    const auto& [route, seed] = seeds[sent % std::size(seeds)];
    if (route == "/woo/test" || route == "/woo/all") {  // the store's reply is mutated instead
      stand.clearFaults();
      stand.fault({.when = {.method = "GET"}, .times = 1, .status = 200, .body = mutate(storeReply, rng)});
      ++storeReplies;
    }
    auto res = http.Post(route, route == "/woo/test" || route == "/woo/all" ? "" : mutate(seed, rng), "application/json");
    ++sent;
    if (!res) {
      std::fprintf(stderr, "fuzz: no answer from %s after %ld requests\n", route.c_str(), sent);
      ++failures;
      break;
    }
    if (res->status >= 400) ++refused;
    if (route != "/woo/config") continue;
    if (res->status >= 400 && slurp(cfg()) != before) {
      std::fprintf(stderr, "fuzz: a refused save changed the settings file\n");
      ++failures;
      break;
    }
    if (res->status != 200) continue;
    if (!save({stand.url(), "ck_test", "cs_test"})) return 1;  // back to the store
    before = slurp(cfg());
  }
  const double took = since(start);
  server.stop();
  serving.join();
  std::printf("fuzz: %ld requests (%ld refused, %ld with a mutated store reply) in %.1f s: %s\n", sent, refused,
              storeReplies, took, failures ? "FAILED" : "server answered every one, settings unchanged by every refusal");
  return failures ? 1 : 0;
}
