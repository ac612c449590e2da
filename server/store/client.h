#pragma once
// The store's REST API (version 3), as every store route reaches it: one
// request (`req`), a reply body read as a list (`parseArray`), one list page
// read with retries (`getPageWithRetry`) and a whole listing (`pages`). Reads
// are retried after growing pauses; writes are made once.

#include <array>
#include <atomic>
#include <chrono>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "connection.h"
#include "platform/http.h"
#include "store/kept_scan.h"
#include "store/operations.h"

// How the store routes reach the store and wait between attempts. The
// defaults are the product's; tests put a recorder in `sleep` and never wait.
struct client {
  http::transport send = http::standard();
  // The pauses after failed attempts 1 to 5 of a read (none after the sixth).
  std::array<std::chrono::seconds, 5> pauses{std::chrono::seconds(2), std::chrono::seconds(5),
                                             std::chrono::seconds(10), std::chrono::seconds(18),
                                             std::chrono::seconds(30)};
  std::function<void(std::chrono::seconds)> sleep = [](std::chrono::seconds s) { std::this_thread::sleep_for(s); };
  // The longest one request may take, from its start to the end of its body.
  std::chrono::milliseconds timeout = std::chrono::seconds(180);
  // The clock that bounds a page read; tests put one that moves with `sleep`.
  std::function<std::chrono::steady_clock::time_point()> now = [] { return std::chrono::steady_clock::now(); };
  // The operation the store requests belong to: its counters, its stop and its
  // lanes. Each store route gets one of its own; this default one serves callers
  // that never report.
  std::shared_ptr<operation> op = std::make_shared<operation>();
  // At most this many reads in flight at once for one operation.
  int parallel = 4;
  // Whether listings ask the store for only the fields the app uses ("_fields").
  bool fields = true;
  // The last scan's catalog, shared by every copy of this client.
  std::shared_ptr<kept_scan> last = std::make_shared<kept_scan>();
  // The store's write turn, shared by every copy of this client: the routes
  // that write (update, drafts, undo) hold it from start to end, one at a time.
  std::shared_ptr<std::mutex> writing = std::make_shared<std::mutex>();
};

// A pause schedule written as five whole seconds joined by commas, such as
// "0,0,0,0,0"; nothing when `text` is anything else.
std::optional<std::array<std::chrono::seconds, 5>> pausesFrom(std::string_view text);

// Query keys and values; sent in ascending key order.
using query = std::map<std::string, std::string>;

// One request to "<url>/wp-json/wc/v3/<path>", sent through `c.send` with
// Basic authentication by the key and secret, "Accept: application/json", the
// query form-encoded ("a b" as "a+b") when not empty, and `payload` (when
// given) as compact JSON labelled "application/json". Any status is returned
// as it came; fails with the transport's message.
//
// A GET follows a redirect that keeps the scheme, host and port, or that goes
// from http on port 80 to https on 443 of the same host, sending the
// credentials again. Any other redirect fails with a Persian message naming the
// new address, so the user can correct the stored one: "فروشگاه درخواست را به
// نشانی دیگری فرستاد: <address> — ..." (another host or port, or any redirect of
// a write, which would turn into a read), a message of its own from https to
// http on the same host, and another beyond the fifth redirect.
std::expected<http::reply, std::string> req(const client& c, const conn& to, std::string_view method,
                                            const query& q, std::string_view path,
                                            const std::optional<nlohmann::json>& payload = std::nullopt);

// `text`, quoted from the store, with every occurrence of the consumer secret,
// the consumer key and the Basic authorization value that carries both
// replaced by "***": a store may echo them in an error page or a value, and
// what the store says travels on to the page.
std::string hidingCredentials(std::string text, const conn& to);

// The store's address as the user would store it: `url` up to the API's part
// "/wp-json/wc/v3/", or all of it when it has none.
std::string storeAddress(std::string_view url);

// The store objects of a list reply, in order. Fails, opening with `label`,
// when the body is blank ("<label>: پاسخ خالی از WooCommerce دریافت شد") or not a
// JSON array of objects ("<label>: JSON نامعتبر (<reader's message>) | پاسخ:
// <the trimmed body's first 220 bytes>"), among them a list of more than
// 1,000 values (the app asks for 100 at most), which is not read on. A JSON
// null is an empty list. With `keep` not empty, each object keeps only those
// keys, the rest never held.
std::expected<std::vector<nlohmann::json>, std::string> parseArray(std::string_view body, std::string_view label,
                                                                   const std::vector<std::string>& keep = {});

// One list page and the headers of the reply it came in.
struct fetched {
  std::vector<nlohmann::json> items;
  http::headers headers;
  std::string movedTo;  // the address the read was redirected to, query included; "" when it was not
};

// Why the body of `r` is not the store's whole answer, in Persian with the
// transport's own message in brackets; nothing when it arrived whole:
// "پاسخ فروشگاه در زمان مقرر کامل نشد (...)" (timed out while arriving),
// "پاسخ فروشگاه از سقف ۳۲ مگابایت بزرگ‌تر بود (...)" (cut at the cap),
// "دریافت پاسخ فروشگاه نیمه‌کاره ماند (...)" (the transfer broke off).
std::optional<std::string> incomplete(const http::reply& r);

// GETs `path` with `q` until a 2xx reply parses as a list (objects keeping
// only `keep`, when given), at most six times, pausing `c.pauses` between
// attempts, holding one lane of `c.op` throughout. A 429 or 503 reply narrows
// `c.op` to one lane, and its "Retry-After" in seconds, when given, takes the
// place of the pause, at most the longest pause. When `c.op` is stopping no
// attempt starts: fails with `stoppedRead`. Every failure is retried alike: a
// body that did not arrive whole fails the attempt with "<label>:
// <incomplete's message>", a non-2xx status with "<label>: HTTP <status> |
// <the trimmed body's first 300 bytes>". The whole read, attempts and pauses
// together, ends within `c.timeout` and the five pauses: each attempt may take
// only what is left of that, and no attempt starts once it has passed. So a
// store that fails fast gets its six attempts, while one that trickles its
// replies holds the read for the time of one request and the pauses, not six
// times as long. After the last failure: "<label> پس از <attempts made> تلاش
// ناموفق بود: <the last attempt's error>". Every message has the credentials
// hidden (`hidingCredentials`).
std::expected<fetched, std::string> getPageWithRetry(const client& c, const conn& to, std::string_view path,
                                                   const query& q, std::string_view label,
                                                   const std::vector<std::string>& keep = {});

// What a failing page does to a listing: strict fails it, tolerant ends it.
enum class mode { strict, tolerant };

struct listing {
  std::vector<nlohmann::json> items;
  bool complete = true;    // false when tolerant mode ended on a failed page
  long long invalid = 0;   // objects left out for want of a usable id
};

// Every object of a listing, 25 a page, in ascending id order (newest-first
// order loses products that were created in the same second); an id met again
// keeps its first object. An object whose "id" is not a positive integer is
// left out and counted in `invalid`. Page n is read by `getPageWithRetry` with
// the label "<label> صفحه <n>". The listing ends after a page that held fewer
// than 25 objects, or when "X-WP-TotalPages" is positive and reached; both
// count what the store returned, repeats and invalid objects included. A
// failing page fails a strict listing with its error and ends a tolerant one
// with the objects before it. Either fails with "<label>: فروشگاه در ۵ صفحه
// کالاهایی بدون شناسهٔ معتبر فرستاد؛ خواندن فهرست متوقف شد." at the fifth page
// that brought invalid objects, and with "<label>: تعداد صفحات غیرعادی است" at
// a full page 1001.
// How a listing is read beyond its path.
struct reading {
  // The fields asked of the store ("_fields") and kept of each object; empty: all.
  std::vector<std::string> keep{};
  // Given each object in listing order, in place of the listing's `items`, so
  // that the caller can hold it in a smaller form.
  std::function<void(nlohmann::json&&)> take{};
  std::atomic<long long>* tally = nullptr;  // counts the objects read, when given
};

// Once page 1 has told the page count, the pages up to it are read side by
// side in the lanes of `c.op`; the outcome is the same as reading them one
// after the other. Counts each page read in `c.op`.
std::expected<listing, std::string> pages(const client& c, const conn& to, std::string_view path, mode m,
                                          std::string_view label, const reading& how = {});
