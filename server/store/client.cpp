// The REST client of client.h: requests and redirects, list replies, page reads with
// retries and pauses, whole listings.
#include "store/client.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <condition_variable>
#include <mutex>
#include <unordered_set>

#include "base64.h"
#include "json.h"
#include "origin.h"
#include "percent.h"
#include "store/parallel.h"
#include "unicode.h"

namespace {

constexpr std::string_view rest = "/wp-json/wc/v3/";
constexpr size_t perPage = 25;
constexpr int attempts = 6;
constexpr int lastPageFollowed = 1000;
// Pages bringing objects without a usable id, after which a listing stops:
// the store is not answering with its products.
constexpr int invalidPagesMost = 5;
constexpr int redirectsFollowed = 5;
constexpr size_t statusExcerpt = 300;
constexpr size_t jsonExcerpt = 220;
// The most objects a list reply may hold: the app asks for 100 at most, so a
// longer one is no answer of the store's to it, and it is not held.
constexpr size_t pageMost = 1000;

// Form encoding: letters, digits and "-_.~" as they are, a space as "+", every
// other byte as %XX.
std::string form(std::string_view s) {
  std::string out = percent::encode(s, [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == ' ';
  });
  std::ranges::replace(out, ' ', '+');
  return out;
}

std::string address(const conn& to, std::string_view path, const query& q) {
  std::string url = to.url + std::string(rest) + std::string(path);
  char glue = '?';
  for (const auto& [key, value] : q) {
    url += glue + form(key) + '=' + form(value);
    glue = '&';
  }
  return url;
}

// Whether a redirect from `from` to `to` may carry the credentials: to the
// same scheme, host and port, or up from http on port 80 to https on 443.
bool mayCarryCredentials(const origin& from, const origin& to) {
  if (from == to) return true;
  return from.host == to.host && from.scheme == "http" && from.port == 80 && to.scheme == "https" && to.port == 443;
}

bool redirect(const http::reply& r) { return r.status >= 300 && r.status < 400 && !r.location.empty(); }

http::request request(const client& c, const conn& to, std::string_view method, const query& q,
                      std::string_view path, const std::optional<nlohmann::json>& payload) {
  http::request r{.method = std::string(method),
                  .url = address(to, path, q),
                  .user = to.key,
                  .password = to.secret,
                  .body = {},
                  .timeout = c.timeout};
  if (payload) r.body = json::write(*payload);
  return r;
}

// A reply, and the address that gave it: the request's own, or where redirects led.
struct answered {
  http::reply reply;
  std::string url;
};

// Sends `r`, following a read's redirects where the credentials may go (libcurl
// would drop them when the scheme or port changes, so the client follows them
// itself). A write is never redirected: a 301 or 302 would turn it into a read.
std::expected<answered, std::string> exchange(const client& c, http::request r) {
  for (int followed = 0;; ++followed) {
    auto got = c.send(r);
    if (!got) return std::unexpected(got.error());
    if (!redirect(*got)) return answered{std::move(*got), std::move(r.url)};
    const std::string& next = got->location;
    const origin from = originOf(r.url), there = originOf(next);
    if (r.method == "GET" && from.host == there.host && from.scheme == "https" && there.scheme != "https")
      return std::unexpected("فروشگاه درخواست را به نشانی ناامن " + storeAddress(next) +
                             " فرستاد؛ کلیدهای API روی اتصال رمزنشده فرستاده نمی‌شوند.");
    if (r.method != "GET" || !mayCarryCredentials(from, there))
      return std::unexpected("فروشگاه درخواست را به نشانی دیگری فرستاد: " + storeAddress(next) +
                             " — نشانی فروشگاه را در تنظیمات اتصال به همین نشانی تغییر دهید.");
    if (followed == redirectsFollowed)
      return std::unexpected("فروشگاه درخواست را بیش از " + unicode::persianNumber(redirectsFollowed) +
                             " بار پیاپی هدایت کرد؛ آخرین نشانی: " + storeAddress(next));
    r.url = next;
  }
}

std::string excerpt(std::string_view body, size_t bytes) { return std::string(unicode::trim(body).substr(0, bytes)); }

// "X-WP-TotalPages" as a decimal integer with an optional sign; 0 for anything else.
long long totalPages(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  long long n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  return ec == std::errc() && end == text.data() + text.size() ? n : 0;
}

// The id that tells a store object from the others: a positive integer. None
// for anything else (missing, null, a text, 0, 12.5), which names no item the
// app could match, write or list variations of.
std::optional<std::uint64_t> usableId(const nlohmann::json& item) {
  auto id = item.is_object() ? item.find("id") : item.end();
  if (id == item.end()) return std::nullopt;
  if (id->is_number_unsigned() && id->get<std::uint64_t>() > 0) return id->get<std::uint64_t>();
  if (id->is_number_integer() && id->get<std::int64_t>() > 0) return static_cast<std::uint64_t>(id->get<std::int64_t>());
  return std::nullopt;
}

// A "Retry-After" in seconds; nothing for a date or anything else.
std::optional<std::chrono::seconds> retryAfter(const http::headers& h) {
  const std::string text = http::header(h, "Retry-After");
  unsigned long long seconds = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return std::chrono::seconds(static_cast<long long>(std::min<unsigned long long>(seconds, 1ULL << 32)));
}

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& w : words) out += (out.empty() ? "" : ",") + w;
  return out;
}

// A listing's pages taken in page order, as one read after the other would take them.
struct walk {
  mode m;
  std::string_view label;
  const std::function<void(nlohmann::json&&)>& take;
  listing out{};
  std::unordered_set<std::uint64_t> seen{};
  int invalidPages = 0;

  // Adds page `n`; the listing's outcome when this page ends it, nothing when page n + 1 follows.
  std::optional<std::expected<listing, std::string>> step(int n, std::expected<fetched, std::string> got) {
    if (!got) {
      if (m == mode::strict) return std::unexpected(got.error());
      out.complete = false;
      return std::move(out);
    }
    const size_t returned = got->items.size();
    long long invalid = 0;
    for (auto& item : got->items) {
      auto id = usableId(item);
      if (!id) ++invalid;
      if (!id || !seen.insert(*id).second) continue;  // an id met again keeps its first object
      if (take) take(std::move(item));
      else out.items.push_back(std::move(item));
    }
    out.invalid += invalid;
    if (invalid > 0 && ++invalidPages == invalidPagesMost)
      return std::unexpected(std::string(label) + ": فروشگاه در " + unicode::persianNumber(invalidPagesMost) +
                             " صفحه کالاهایی بدون شناسهٔ معتبر فرستاد؛ خواندن فهرست متوقف شد.");
    const long long total = totalPages(http::header(got->headers, "X-WP-TotalPages"));
    if (returned < perPage || (total > 0 && n >= total)) return std::move(out);
    if (n > lastPageFollowed) return std::unexpected(std::string(label) + ": تعداد صفحات غیرعادی است");
    return std::nullopt;
  }
};

// A refusal the store will repeat whatever the wait: the key or secret is wrong, lacks the
// right, or the address has no such route, said by WordPress or WooCommerce in their own error
// object. Asking again would only keep the user waiting a minute for the same answer.
bool lasting(const http::reply& r) {
  if (r.status != 401 && r.status != 403 && r.status != 404) return false;
  auto body = json::read(r.body);
  return body && body->is_object() && json::text(*body, "code").has_value();
}

}  // namespace

std::optional<std::array<std::chrono::seconds, 5>> pausesFrom(std::string_view text) {
  std::array<std::chrono::seconds, 5> pauses{};
  size_t count = 0;
  for (size_t start = 0;;) {
    const size_t comma = text.find(',', start);
    const std::string_view part = text.substr(start, comma - start);
    unsigned seconds = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), seconds);
    if (count == pauses.size() || part.empty() || ec != std::errc() || end != part.data() + part.size())
      return std::nullopt;
    pauses[count++] = std::chrono::seconds(seconds);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (count != pauses.size()) return std::nullopt;
  return pauses;
}

std::string hidingCredentials(std::string text, const conn& to) {
  // The longest first, so that a credential inside another is not left half hidden.
  const std::string basic = to.secret.empty() ? "" : base64::encode(to.key + ":" + to.secret);
  for (const std::string* secret : {&basic, &to.secret, &to.key}) {
    if (secret->empty()) continue;
    for (size_t at = 0; (at = text.find(*secret, at)) != std::string::npos; at += 3) text.replace(at, secret->size(), "***");
  }
  return text;
}

std::string storeAddress(std::string_view url) { return std::string(url.substr(0, url.find(rest))); }

std::expected<http::reply, std::string> req(const client& c, const conn& to, std::string_view method,
                                            const query& q, std::string_view path,
                                            const std::optional<nlohmann::json>& payload) {
  auto got = exchange(c, request(c, to, method, q, path, payload));
  if (!got) return std::unexpected(got.error());
  return std::move(got->reply);
}

std::expected<std::vector<nlohmann::json>, std::string> parseArray(std::string_view body, std::string_view label,
                                                                   const std::vector<std::string>& keep) {
  std::string_view text = unicode::trim(body);
  if (text.empty()) return std::unexpected(std::string(label) + ": پاسخ خالی از WooCommerce دریافت شد");
  auto invalid = [&](const std::string& why) {
    return std::unexpected(std::string(label) + ": JSON نامعتبر (" + why + ") | پاسخ: " + excerpt(text, jsonExcerpt));
  };
  auto doc = json::readKeeping(text, keep, pageMost);
  if (!doc) return invalid(doc.error());
  if (doc->is_null()) return std::vector<nlohmann::json>{};
  if (!doc->is_array()) return invalid("json: expected a list of objects");
  auto& items = doc->get_ref<nlohmann::json::array_t&>();
  for (size_t i = 0; i < items.size(); ++i)
    if (!items[i].is_object()) return invalid("json: item " + std::to_string(i + 1) + " of the list is not an object");
  return std::move(items);
}

std::optional<std::string> incomplete(const http::reply& r) {
  switch (r.cut) {
    case http::cut::none: return std::nullopt;
    case http::cut::timeout: return "پاسخ فروشگاه در زمان مقرر کامل نشد (" + r.error + ")";
    case http::cut::cap: return "پاسخ فروشگاه از سقف ۳۲ مگابایت بزرگ‌تر بود (" + r.error + ")";
    case http::cut::broken: break;
  }
  return "دریافت پاسخ فروشگاه نیمه‌کاره ماند (" + r.error + ")";
}

std::expected<fetched, std::string> getPageWithRetry(const client& c, const conn& to, std::string_view path,
                                                   const query& q, std::string_view label,
                                                   const std::vector<std::string>& keep) {
  std::chrono::milliseconds allowed = c.timeout;
  for (auto pause : c.pauses) allowed += pause;
  const auto deadline = c.now() + allowed;
  std::string error;
  lane held(*c.op);
  int attempt = 1;
  for (;; ++attempt) {
    if (c.op->stopping()) return std::unexpected(std::string(stoppedRead));
    http::request r = request(c, to, "GET", q, path, std::nullopt);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - c.now());
    r.timeout = std::clamp(left, std::chrono::milliseconds(1), c.timeout);  // 0 would mean none to the transport
    auto got = exchange(c, r);
    std::chrono::seconds pause = attempt < attempts ? c.pauses[attempt - 1] : std::chrono::seconds(0);
    if (!got) {
      error = got.error();
    } else if (const http::reply& reply = got->reply; auto cut = incomplete(reply)) {
      error = std::string(label) + ": " + *cut;
    } else if (reply.status >= 200 && reply.status <= 299) {
      auto items = parseArray(reply.body, label, keep);
      if (items) return fetched{std::move(*items), reply.headers, got->url != r.url ? got->url : ""};
      error = items.error();
    } else {
      error = std::string(label) + ": HTTP " + std::to_string(reply.status) + " | " + excerpt(reply.body, statusExcerpt);
      if (lasting(reply)) return std::unexpected(hidingCredentials(error, to));
      if (reply.status == 429 || reply.status == 503) {
        c.op->narrow();
        if (auto asked = retryAfter(reply.headers)) pause = std::min(*asked, *std::ranges::max_element(c.pauses));
      }
    }
    if (attempt == attempts) break;
    c.sleep(pause);
    if (c.now() >= deadline) break;
  }
  return std::unexpected(hidingCredentials(
      std::string(label) + " پس از " + unicode::persianNumber(attempt) + " تلاش ناموفق بود: " + error, to));
}

std::expected<listing, std::string> pages(const client& c, const conn& to, std::string_view path, mode m,
                                          std::string_view label, const reading& how) {
  auto read = [&](int n) {
    query q{{"order", "asc"}, {"orderby", "id"}, {"page", std::to_string(n)}, {"per_page", std::to_string(perPage)}};
    if (!how.keep.empty()) q["_fields"] = joined(how.keep);
    auto got = getPageWithRetry(c, to, path, q, std::string(label) + " صفحه " + unicode::persianNumber(n), how.keep);
    if (got) {
      ++c.op->pagesRead;
      if (how.tally) *how.tally += static_cast<long long>(got->items.size());
    }
    return got;
  };
  walk w{.m = m, .label = label, .take = how.take};
  auto first = read(1);
  const long long told = first ? totalPages(http::header(first->headers, "X-WP-TotalPages")) : 0;
  if (auto end = w.step(1, std::move(first))) return std::move(*end);
  int n = 2;
  if (told > 1) {
    // The pages page 1 told of, side by side; then on one at a time, should the store have grown meanwhile.
    const int last = static_cast<int>(std::min<long long>(told, lastPageFollowed + 1));
    c.op->pagesTotal += last - 1;
    // Each page is taken as soon as the pages before it have been, and the readers stay at most
    // `ahead` pages past the first one not taken: a long listing is never held whole in the
    // store's form, even while one page is slow to come.
    std::vector<std::optional<std::expected<fetched, std::string>>> got(last - 1);
    std::optional<std::expected<listing, std::string>> end;
    const int ahead = 2 * std::max(c.parallel, 1);
    std::mutex taking;
    std::condition_variable taken;
    each(got.size(), c.parallel, [&](size_t i) {
      const int mine = static_cast<int>(i) + 2;
      {
        std::unique_lock lock(taking);
        taken.wait(lock, [&] { return end || mine < n + ahead; });
        if (end) return;  // no page is read once the listing has its outcome
      }
      auto page = read(mine);
      std::lock_guard lock(taking);
      if (end) return;
      got[i] = std::move(page);
      for (; !end && n <= last && got[n - 2]; ++n) {
        end = w.step(n, std::move(*got[n - 2]));
        got[n - 2].reset();
      }
      taken.notify_all();
    });
    if (end) return std::move(*end);
  }
  for (;; ++n) {
    ++c.op->pagesTotal;
    if (auto end = w.step(n, read(n))) return std::move(*end);
  }
}
