// The store's HTTP transport on Linux: libcurl, one handle per thread so that a
// listing's pages reuse its connection.
#include "platform/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <memory>

#include "ascii.h"

namespace http {
namespace {

std::string_view strip(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// One transfer under way: what the callbacks gather.
struct transfer {
  size_t cap;
  reply out;
  int status = 0;      // of the reply whose headers are arriving
  bool final = false;  // every header of the final (not 1xx) reply has arrived
};

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<transfer*>(user);
  std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    // A new reply (after a 100 Continue, say): only the last one's headers count.
    t.out.headers.clear();
    t.final = false;
    auto code = strip(line.substr(std::min(line.find(' '), line.size())));
    t.status = 0;
    std::from_chars(code.data(), code.data() + code.size(), t.status);
  } else if (strip(line).empty()) {
    t.final = t.status >= 200;
  } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
    t.out.headers.emplace_back(std::string(strip(line.substr(0, colon))), std::string(strip(line.substr(colon + 1))));
  }
  return size * count;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<transfer*>(user);
  size_t length = size * count;
  size_t taken = std::min(length, t.cap - t.out.body.size());
  t.out.body.append(data, taken);
  return taken;  // short of `length` past the cap, which ends the transfer
}

// curl writes the credentials into a relative redirect's target; they must
// not travel on into a message.
std::string withoutCredentials(const char* url) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), &curl_url_cleanup);
  char* bare = nullptr;
  if (!u || curl_url_set(u.get(), CURLUPART_URL, url, 0) != CURLUE_OK ||
      curl_url_set(u.get(), CURLUPART_USER, nullptr, 0) != CURLUE_OK ||
      curl_url_set(u.get(), CURLUPART_PASSWORD, nullptr, 0) != CURLUE_OK ||
      curl_url_get(u.get(), CURLUPART_URL, &bare, 0) != CURLUE_OK)
    return "";
  std::string out = bare;
  curl_free(bare);
  return out;
}

using easy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using list = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// This thread's handle: its connection cache lets a listing's pages reuse one connection.
CURL* handle() {
  thread_local easy h(curl_easy_init(), &curl_easy_cleanup);
  if (h) curl_easy_reset(h.get());
  return h.get();
}

std::expected<reply, std::string> send(const std::filesystem::path& ca, const request& r) {
  CURL* h = handle();
  if (!h) return std::unexpected("curl: cannot start a transfer");
  list headers(nullptr, &curl_slist_free_all);
  auto add = [&headers](const char* line) {
    if (curl_slist* longer = curl_slist_append(headers.get(), line)) {
      (void)headers.release();
      headers.reset(longer);
    }
  };
  add(("Accept: " + r.accept).c_str());
  add("Expect:");  // no wait for a "100 Continue" before a body: some servers never send it
  if (r.body) add("Content-Type: application/json");

  transfer t{.cap = r.cap, .out = {}};
  char error[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  if (!r.user.empty() || !r.password.empty()) {
    curl_easy_setopt(h, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
    curl_easy_setopt(h, CURLOPT_USERNAME, r.user.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, r.password.c_str());
  }
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");  // whatever compression curl can undo
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(std::chrono::milliseconds(r.timeout).count()));
  curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  if (!ca.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, ca.c_str());
  if (r.method == "GET") {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    if (r.body) {
      curl_easy_setopt(h, CURLOPT_POSTFIELDS, r.body->data());
      curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body->size()));
    }
  }
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);

  CURLcode done = curl_easy_perform(h);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);  // `error` is about to go
  const std::string message = *error ? std::string(error) : curl_easy_strerror(done);
  if (done != CURLE_OK && !t.final) return std::unexpected(message);
  if (done != CURLE_OK) {
    t.out.cut = done == CURLE_OPERATION_TIMEDOUT                            ? cut::timeout
                : done == CURLE_WRITE_ERROR && t.out.body.size() == r.cap ? cut::cap
                                                                          : cut::broken;
    t.out.error = message;
  }
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  t.out.status = static_cast<int>(status);
  char* location = nullptr;
  if (curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
    t.out.location = withoutCredentials(location);
  return std::move(t.out);
}

}  // namespace

transport curl(std::filesystem::path ca) {
  // Before any transfer, once: curl's set-up of the TLS library is not safe to race.
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!ready) return [](const request&) -> std::expected<reply, std::string> {
    return std::unexpected("curl: cannot start");
  };
  return [ca = std::move(ca)](const request& r) { return send(ca, r); };
}

transport standard() { return curl(); }

}  // namespace http
