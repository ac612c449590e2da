#pragma once
// A WooCommerce store stood in for tests: it serves the REST API (version 3) under
// "/wp-json/wc/v3/" on a loopback port, over HTTP or HTTPS, from a catalog the test seeds, and lets
// the test inject faults, hold requests on a latch and read every request it received.
//
//   wcstand::Stand store({.key = "ck_1", .secret = "cs_1"});
//   auto shirt = store.add({.name = "پیراهن", .type = "variable",
//                           .variations = {{.sku = "SH-1", .regular_price = "120000"}}});
//   auto port = store.start();                      // the address to use is store.url()
//   store.fault({.when = {.path = "products", .page = 2}, .times = 2, .status = 503});
//   ... the code under test reads store.url() + "/wp-json/wc/v3/products?page=1&per_page=25" ...
//   EXPECT_EQ(store.log().size(), 4);
//
// Every answer closes its connection ("Connection: close"), so stopping never waits on an idle
// client. Besides the REST API and the uploaded pictures the stand-in serves its own control routes under "/__stand/" (see
// stand_main.cpp); they need no credentials and are never logged.

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store.h"

namespace wcstand {

struct Options {
  std::string key = "ck_test";
  std::string secret = "cs_test";
  std::string permissions = "read_write";  // the key's WooCommerce permission: "read", "write" or "read_write"
  // PEM certificate and private key files; set both to serve HTTPS.
  std::string cert{};
  std::string privateKey{};
  std::string host = "127.0.0.1";
  int port = 0;  // 0: a free port
};

// Which REST requests a fault or a hold applies to; every field left empty matches all.
struct Match {
  std::string method{};  // "GET", "PUT", "POST", ...
  // A regular expression for the whole path after "/wp-json/wc/v3/", e.g. "products/\\d+/variations",
  // or for an upload's whole path, e.g. "/wp-content/uploads/2024/03/tea\\.jpg".
  std::string path{};
  int page = 0;  // the request's "page" parameter (1 when absent)

  bool operator()(std::string_view method, const std::string& path, int page) const;
};

// What happens to matching requests. Several faults may match one request: their listing effects
// add up, and the first one with a status answers.
struct Fault {
  Match when{};
  int times = -1;  // acts on this many matching requests, then is spent ("fails N times, then recovers"); -1: always
  int status = 0;  // non-zero: answer this status with `body` instead of the store's answer
  std::string body{};
  std::string contentType = "application/json; charset=UTF-8";
  std::vector<std::pair<std::string, std::string>> headers{};  // set on the `status` answer, e.g. a redirect's "Location"
  // With `status`: sends this many bytes of `body`, then holds the rest on the latch until `release`,
  // as a store that trickles its answer does, without waiting for real time. npos: the whole body at once.
  size_t stallAfter = std::string::npos;
  bool ignorePage = false;    // listings answer page 1, whatever page is asked
  bool noTotalPages = false;  // listings leave out the "X-WP-TotalPages" header
  bool ignoreFields = false;  // answers keep every field, whatever "_fields" asks (an old or odd WordPress)
  // Non-zero: a plug-in's veto on writing this product or variation, alone or inside a batch; the
  // write answers `status` with `body` (a WordPress error: {"code","message","data"}), in a batch
  // as that item's error. `when` is not consulted.
  int64_t item = 0;
  // The store does the work, then the reply is cut: its headers and half its body arrive, then the
  // connection closes, as when a proxy gives up on a slow store.
  bool cut = false;
  // Not -1: a batch applies only its first this many items (creates, then updates, then deletes),
  // then answers 500 with WordPress's fatal-error body, as when PHP passes its time limit midway.
  // Only batch requests match such a fault and spend its `times`.
  int batchPartial = -1;
};

// 200 with nothing in the body.
Fault emptyBody(Match when = {}, int times = -1);
// 200 with an HTML page, as a caching or security plug-in answers in the API's place.
Fault htmlBody(Match when = {}, int times = -1);
// 404 "rest_no_route" to the batch routes, as a store older than WooCommerce 3.0 answers.
Fault noBatch(int times = -1);
// A batch that applies its first `applied` items, then dies past PHP's time limit (see batchPartial).
Fault batchTimeout(int applied, int times = -1);
// `depth` JSON lists, one inside the other: "[[[]]]" for 3.
std::string nestedLists(int depth);
// 200 with a list of one product whose "meta_data" nests `depth` lists, as a broken plug-in might.
Fault nestedBody(int depth, Match when = {}, int times = -1);

// One request as the stand-in received it.
struct Entry {
  std::string method{};
  std::string path{};   // e.g. "/wp-json/wc/v3/products"
  std::string query{};  // as sent, e.g. "order=asc&orderby=id&page=3&per_page=25"; "" when none
  std::vector<std::pair<std::string, std::string>> params{};   // the query, decoded
  std::vector<std::pair<std::string, std::string>> headers{};  // "Authorization" included
  std::string body{};
  int status = 0;  // the status answered; 0 while the request is still inside the stand-in

  std::string param(std::string_view key) const;    // first value; "" when absent
  std::string header(std::string_view name) const;  // first value, name in any case; "" when absent
};

class Stand {
 public:
  explicit Stand(Options options = {});
  ~Stand();  // stops serving, letting held requests go first
  Stand(const Stand&) = delete;
  Stand& operator=(const Stand&) = delete;

  // Starts serving; returns the port, or why it cannot serve (port taken, unreadable certificate).
  std::expected<int, std::string> start();
  // Stops serving; held requests are let go first. Safe to call more than once.
  void stop();
  int port() const;
  // The store's address as a shop owner would give it, e.g. "https://127.0.0.1:40123".
  std::string url() const;

  // The catalog. `add` returns the product with its ids, and those of its variations, filled in.
  Product add(Product p);
  void clear();
  // The product or variation as the REST API answers it; null when there is none.
  nlohmann::json item(int64_t id) const;
  // Every product, each followed by its variations, in id order, as the REST API answers them.
  nlohmann::json items() const;

  // A file of the media library, served as the web server serves uploads: GET
  // "/wp-content/uploads/<file>" answers `bytes` labelled `type`, needing no credentials; a file
  // never uploaded answers WordPress's "not found" page. Faults and holds apply as to the API.
  void upload(std::string file, std::string bytes, std::string type);

  void fault(Fault f);
  void clearFaults();
  // Changes the key's permission ("read", "write" or "read_write") from the next request on.
  void permit(std::string permissions);

  // Every REST answer leaves this much later, as a distant store's would; for benchmarks (tests
  // make a slow store with the latch, never with real time). Zero at first.
  void delay(std::chrono::milliseconds each);

  // The latch: from `hold` until `release`, requests that match wait inside the stand-in (after
  // they are logged), and stalled answers (`Fault::stallAfter`) wait in the middle of their body. This is also how a slow store is made, without waiting for real time. The
  // stand-in answers with 16 threads, so hold fewer requests than that at once.
  void hold(Match when = {});
  // Waits until at least `count` requests are held; false if `limit` passes first (a safety net
  // against a hung test, not a pause).
  bool waitHeld(size_t count = 1, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
  size_t held() const;
  // Lets every held request go on and stops holding.
  void release();

  std::vector<Entry> log() const;
  void clearLog();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace wcstand
