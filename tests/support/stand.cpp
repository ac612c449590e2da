#include "stand.h"

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <regex>
#include <thread>

#include "admin.h"
#include "rest.h"

namespace wcstand {

namespace {

constexpr std::string_view prefix = "/wp-json/wc/v3/";
constexpr std::string_view uploads = "/wp-content/uploads/";
const std::string batchRoutes = R"(products(/\d+/variations)?/batch)";

bool sameText(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return std::tolower((unsigned char)x) == std::tolower((unsigned char)y); });
}

std::string first(const std::vector<std::pair<std::string, std::string>>& pairs, std::string_view key, bool anyCase) {
  for (const auto& [k, v] : pairs)
    if (anyCase ? sameText(k, key) : k == key) return v;
  return "";
}

int pageOf(const httplib::Request& req) {
  return req.has_param("page") ? std::atoi(req.get_param_value("page").c_str()) : 1;
}

Entry entryOf(const httplib::Request& req) {
  Entry e{.method = req.method, .path = req.path, .body = req.body};
  if (size_t q = req.target.find('?'); q != std::string::npos) e.query = req.target.substr(q + 1);
  e.params.assign(req.params.begin(), req.params.end());
  for (const auto& [name, value] : req.headers)
    // httplib files the peer's and its own address among the headers; they were never sent.
    if (!name.starts_with("REMOTE_") && !name.starts_with("LOCAL_")) e.headers.emplace_back(name, value);
  return e;
}

}  // namespace

bool Match::operator()(std::string_view m, const std::string& p, int pg) const {
  return (method.empty() || method == m) && (page == 0 || page == pg) &&
         (path.empty() || std::regex_match(p, std::regex(path)));
}

Fault emptyBody(Match when, int times) { return {.when = std::move(when), .times = times, .status = 200}; }

Fault htmlBody(Match when, int times) {
  return {
      .when = std::move(when),
      .times = times,
      .status = 200,
      .body =
          "<!DOCTYPE html>\n<html lang=\"en-US\"><head><meta charset=\"UTF-8\"><title>Just a moment...</title></head>\n"
          "<body><h1>Checking your browser before accessing the site.</h1><p>This process is "
          "automatic.</p></body></html>\n",
      .contentType = "text/html; charset=UTF-8"};
}

Fault noBatch(int times) {
  return {.when = {.path = batchRoutes},
          .times = times,
          .status = 404,
          .body = R"({"code":"rest_no_route","message":"No route was found matching the URL and request method.","data":{"status":404}})"};
}

Fault batchTimeout(int applied, int times) { return {.times = times, .batchPartial = applied}; }

std::string nestedLists(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

Fault nestedBody(int depth, Match when, int times) {
  return {.when = std::move(when),
          .times = times,
          .status = 200,
          .body = R"([{"id":1,"name":"deep","meta_data":)" + nestedLists(depth) + "}]"};
}

std::string Entry::param(std::string_view key) const { return first(params, key, false); }
std::string Entry::header(std::string_view name) const { return first(headers, name, true); }

struct Stand::State {
  Options options;
  Store store;
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  int port = 0;

  mutable std::mutex mu;
  mutable std::condition_variable changed;
  std::vector<Fault> faults;
  std::vector<Entry> log;
  uint64_t logClears = 0;
  bool holding = false;
  Match holdWhen;
  uint64_t releases = 0;
  size_t held = 0;
  std::atomic<long long> delay{0};  // milliseconds before each REST answer
  std::map<std::string, std::pair<std::string, std::string>, std::less<>> files;  // upload -> bytes, type

  // An upload as the web server answers it; WordPress's own page for a file it does not have.
  Reply uploaded(std::string_view path) const {
    if (auto f = files.find(path.substr(uploads.size())); f != files.end())
      return {.status = 200, .body = f->second.first, .contentType = f->second.second};
    return {.status = 404,
            .body = "<!DOCTYPE html>\n<html lang=\"en-US\"><head><meta charset=\"UTF-8\"><title>Page not found"
                    "</title></head>\n<body><h1>Oops! That page can&rsquo;t be found.</h1></body></html>\n",
            .contentType = "text/html; charset=UTF-8"};
  }

  // Every REST request passes here: logged, maybe held, maybe faulted, then answered by the store.
  void serve(const httplib::Request& req, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(delay.load()));
    std::unique_lock lock(mu);
    const size_t index = log.size();
    const uint64_t clears = logClears;
    log.push_back(entryOf(req));
    const std::string route = req.path.starts_with(prefix) ? req.path.substr(prefix.size()) : req.path;
    const int page = pageOf(req);

    if (holding && holdWhen(req.method, route, page)) {
      const uint64_t release = releases;
      ++held;
      changed.notify_all();
      changed.wait(lock, [&] { return releases != release; });
      --held;
    }

    const Fault* answerWith = nullptr;
    bool ignorePage = false, noTotalPages = false, ignoreFields = false, cut = false;
    int diesAfter = -1;
    for (Fault& f : faults) {
      if (f.item || f.times == 0 || !f.when(req.method, route, page)) continue;
      if (f.batchPartial >= 0 && !std::regex_match(route, std::regex(batchRoutes))) continue;
      if (f.times > 0) --f.times;
      if (diesAfter < 0) diesAfter = f.batchPartial;
      ignorePage |= f.ignorePage;
      noTotalPages |= f.noTotalPages;
      cut |= f.cut;
      ignoreFields |= f.ignoreFields;
      if (f.status && !answerWith) answerWith = &f;
    }
    const Refuse refuse = [this](int64_t id) -> std::optional<Reply> {
      for (Fault& f : faults) {
        if (!f.item || f.item != id || f.times == 0) continue;
        if (f.times > 0) --f.times;
        return Reply{.status = f.status, .body = f.body, .contentType = f.contentType};
      }
      return std::nullopt;
    };

    Reply r;
    if (answerWith) {
      r = {.status = answerWith->status,
           .body = answerWith->body,
           .contentType = answerWith->contentType,
           .headers = answerWith->headers};
    } else if (route.starts_with(uploads)) {
      r = uploaded(route);
    } else {
      Call call{.method = req.method,
                .route = route,
                .params = {req.params.begin(), req.params.end()},
                .contentType = req.get_header_value("Content-Type"),
                .body = req.body,
                .authorization = req.get_header_value("Authorization"),
                .diesAfter = diesAfter};
      if (ignorePage) call.params.erase("page");
      if (ignoreFields) call.params.erase("_fields");
      r = answer(store, {options.key, options.secret, options.permissions}, call, refuse);
      if (noTotalPages) std::erase_if(r.headers, [](const auto& h) { return h.first == "X-WP-TotalPages"; });
    }
    if (clears == logClears) log[index].status = r.status;
    res.status = r.status;
    for (const auto& [name, value] : r.headers) res.set_header(name, value);
    if (answerWith && answerWith->stallAfter < r.body.size()) return stall(res, std::move(r), answerWith->stallAfter);
    if (!cut) return res.set_content(r.body, r.contentType);
    res.set_content_provider(r.body.size(), r.contentType,
                             [half = r.body.substr(0, r.body.size() / 2)](size_t, size_t, httplib::DataSink& sink) {
                               sink.write(half.data(), half.size());
                               return false;  // closes the connection before the rest
                             });
  }

  // Answers `r` in two parts: the first `after` bytes of the body, then, once the latch is released,
  // the rest.
  void stall(httplib::Response& res, Reply r, size_t after) {
    auto body = std::make_shared<const std::string>(std::move(r.body));
    const uint64_t release = releases;
    res.set_content_provider(body->size(), r.contentType,
                             [this, body, after, release](size_t offset, size_t length, httplib::DataSink& sink) {
                               if (offset >= after) {
                                 std::unique_lock lock(mu);
                                 changed.wait(lock, [&] { return releases != release; });
                               }
                               const size_t end = offset < after ? std::min(after, offset + length) : offset + length;
                               return sink.write(body->data() + offset, end - offset);
                             });
  }
};

Stand::Stand(Options options) : s_(std::make_unique<State>()) { s_->options = std::move(options); }

Stand::~Stand() { stop(); }

std::expected<int, std::string> Stand::start() {
  State& s = *s_;
  if (s.server) return s.port;
  const Options& o = s.options;
  if (!o.cert.empty() || !o.privateKey.empty()) {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    s.server = std::make_unique<httplib::SSLServer>(o.cert.c_str(), o.privateKey.c_str());
    if (!s.server->is_valid()) {
      s.server.reset();
      return std::unexpected("cannot serve HTTPS with certificate " + o.cert + " and key " + o.privateKey);
    }
#else
    return std::unexpected(std::string("HTTPS needs httplib built with OpenSSL, which the Windows build lacks"));
#endif
  } else {
    s.server = std::make_unique<httplib::Server>();
  }
  // Held requests keep their worker busy, so leave room for the ones that are not held.
  s.server->new_task_queue = [] { return new httplib::ThreadPool(16); };
  // One request per connection: stopping then never waits for an idle client to hang up.
  s.server->set_keep_alive_max_count(1);

  const httplib::Server::Handler rest = [&s](const httplib::Request& req, httplib::Response& res) {
    s.serve(req, res);
  };
  const std::string all = "/wp-json/.*";
  s.server->Get(all, rest).Post(all, rest).Put(all, rest).Patch(all, rest).Delete(all, rest).Options(all, rest);
  s.server->Get(std::string(uploads) + ".*", rest);
  mountAdmin(*s.server, *this);

  const int port = o.port ? (s.server->bind_to_port(o.host, o.port) ? o.port : -1) : s.server->bind_to_any_port(o.host);
  if (port <= 0) {
    s.server.reset();
    return std::unexpected("cannot listen on " + o.host + ":" + std::to_string(o.port));
  }
  s.port = port;
  {
    std::lock_guard lock(s.mu);
    s.store.setBase(url());
  }
  s.thread = std::thread([&s] { s.server->listen_after_bind(); });
  // stop() does nothing to a server whose loop has not begun yet, so wait for the loop; a loop
  // that failed to begin never will.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!s.server->is_running() && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!s.server->is_running()) {
    stop();
    return std::unexpected("the server on " + o.host + ":" + std::to_string(port) + " did not start");
  }
  return port;
}

void Stand::stop() {
  release();
  if (!s_->server) return;
  s_->server->stop();
  s_->thread.join();
  s_->server.reset();
}

int Stand::port() const { return s_->port; }

std::string Stand::url() const {
  const Options& o = s_->options;
  return (o.cert.empty() ? "http://" : "https://") + o.host + ":" + std::to_string(s_->port);
}

Product Stand::add(Product p) {
  std::lock_guard lock(s_->mu);
  return s_->store.add(std::move(p));
}

void Stand::clear() {
  std::lock_guard lock(s_->mu);
  s_->store.clear();
}

nlohmann::json Stand::item(int64_t id) const {
  std::lock_guard lock(s_->mu);
  const Product* p = s_->store.find(id);
  return p ? s_->store.render(*p) : nlohmann::json();
}

nlohmann::json Stand::items() const {
  std::lock_guard lock(s_->mu);
  return s_->store.all();
}

void Stand::upload(std::string file, std::string bytes, std::string type) {
  std::lock_guard lock(s_->mu);
  s_->files[std::move(file)] = {std::move(bytes), std::move(type)};
}

void Stand::fault(Fault f) {
  std::lock_guard lock(s_->mu);
  s_->faults.push_back(std::move(f));
}

void Stand::delay(std::chrono::milliseconds each) { s_->delay = each.count(); }

void Stand::clearFaults() {
  std::lock_guard lock(s_->mu);
  s_->faults.clear();
}

void Stand::permit(std::string permissions) {
  std::lock_guard lock(s_->mu);
  s_->options.permissions = std::move(permissions);
}

void Stand::hold(Match when) {
  std::lock_guard lock(s_->mu);
  s_->holding = true;
  s_->holdWhen = std::move(when);
}

bool Stand::waitHeld(size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(s_->mu);
  return s_->changed.wait_for(lock, limit, [&] { return s_->held >= count; });
}

size_t Stand::held() const {
  std::lock_guard lock(s_->mu);
  return s_->held;
}

void Stand::release() {
  std::lock_guard lock(s_->mu);
  s_->holding = false;
  ++s_->releases;
  s_->changed.notify_all();
}

std::vector<Entry> Stand::log() const {
  std::lock_guard lock(s_->mu);
  return s_->log;
}

void Stand::clearLog() {
  std::lock_guard lock(s_->mu);
  s_->log.clear();
  ++s_->logClears;
}

}  // namespace wcstand
