// A bounded fuzz run of the running server: mutated bodies posted to every
// "/woo/" route, and mutated store replies served by the stand-in, until a
// count or a time is reached. Some bodies and replies open with a UTF-8 byte
// order mark, some are flat lists of empty objects of any length. The server
// must answer every request, and a refused request must leave the settings
// file as it was. Prints one line. A count given as the first argument
// replaces the usual bound, and then no time limit applies.

#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>

#include "app.h"
#include "forked_stand.h"
#include "launch_guard.h"

namespace {

constexpr long limitCount = 100'000;
constexpr double limitSeconds = 180;

std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// [{},{},…] of `least` to `most` empty objects: little to send, much to hold.
std::string flat(size_t least, size_t most, std::mt19937& rng) {
  const size_t count = std::uniform_int_distribution<size_t>(least, most)(rng);
  std::string list = "[";
  list.reserve(3 * count + 2);
  for (size_t i = 0; i < count; ++i) list += i ? ",{}" : "{}";
  return list + "]";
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
  if (at(7) == 0) s = "\xEF\xBB\xBF" + s;  // a byte order mark, which readers pass over
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::atol(argv[1]) : limitCount;
  const double seconds = argc > 1 ? 1e12 : limitSeconds;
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
  o.token = settings.token();
  app server(std::move(o));
  if (!server.bind()) return 1;
  std::thread serving([&] { server.run(); });
  while (!server.running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  httplib::Client http("127.0.0.1", server.port());
  http.set_default_headers({{"Cookie", launch::cookie(server.port(), settings.token())}});
  // Slow is not silent: on a loaded machine an answer may take more than the library's 5 s.
  http.set_read_timeout(60, 0);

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
  while (sent < count && since(start) < seconds) {
    const auto& [route, seed] = seeds[sent % std::size(seeds)];
    const bool storeSide = route == "/woo/test" || route == "/woo/all";
    // One request in 61 (so every route in turn) carries a flat list in place of a mutated
    // seed: mostly more items than a request takes; drafts always more, lest the store fill up.
    const bool flatOne = sent % 61 == 60;
    if (storeSide) {  // the store's reply is mutated instead
      stand.clearFaults();
      stand.fault({.when = {.method = "GET"}, .times = 1, .status = 200,
                   .body = flatOne ? flat(0, 200'000, rng) : mutate(storeReply, rng)});
      ++storeReplies;
    }
    std::string body = storeSide ? "" : mutate(seed, rng);
    if (flatOne && !storeSide)
      body = route == "/woo/match" ? "{\"products\":" + flat(45'000, 200'000, rng) + "}"
                                   : "{\"items\":" + flat(route == "/woo/update" ? 45'000 : 50'001, 200'000, rng) + "}";
    auto res = http.Post(route, body, "application/json");
    ++sent;
    if (!res) {
      std::fprintf(stderr, "fuzz: no answer from %s after %ld requests (%s)\n", route.c_str(), sent,
                   httplib::to_string(res.error()).c_str());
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
