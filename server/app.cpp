// The route table and the HTTP server's settings behind app.h: threads kept for the page
// while store routes wait on the store, no time-out on replies, foreign requests refused
// before their body is read.
#include "app.h"

#include "connection_route.h"
#include "gate.h"
#include "keep/keep_route.h"
#include "launch_guard.h"
#include "page.h"
#include "platform/desktop.h"
#include "platform/sockets.h"
#include "reply.h"
#include "store/match.h"
#include "store/pictures.h"
#include "store/push.h"
#include "store/scan.h"
#include "store/undo.h"
#include "taken_port.h"

namespace {

// httplib takes time-outs in seconds and may poll in milliseconds held in an
// int; this is about 23 days, the longest round figure that holds: in effect
// none, so a request that waits minutes on the store is never cut off.
constexpr time_t forever = 2'000'000;

void page_route(const httplib::Request&, httplib::Response& res) {
  res.set_header("Cache-Control", "no-store");
  // No other site may show the page inside its own: a framed page's requests
  // are the page's own, so a click tricked out of the user there could change
  // the saved store. Only framing is ruled out; the page's inline scripts and
  // styles stay allowed.
  res.set_header("X-Frame-Options", "DENY");
  res.set_header("Content-Security-Policy", "frame-ancestors 'none'");
  uncompressed(res, std::string(page()), "text/html; charset=utf-8");
}

// Threads of the lane that serves the page, the settings and the other quick
// routes, apart from the store routes' lane.
constexpr int reserved = 8;
// Threads of the store routes' lane beyond their slots: a request beyond the
// slots takes one to be refused, and a body is read on one before the slot is taken.
constexpr int spare = 4;
// The largest body the gate waits for before a request of the quick lane takes
// a thread; a larger one is read on the store routes' lane.
constexpr size_t quickBody = 64 * 1024;
// After a request this large, the memory it took is given back to the system.
constexpr size_t large = 1 << 20;

// The "/woo/" routes answered at once, from what the server holds; every other
// "/woo/" route goes to the store.
bool quick(std::string_view path) {
  if (!path.starts_with("/woo/")) return true;
  for (std::string_view p : {"/woo/config", "/woo/progress", "/woo/stop", "/woo/last-push"})
    if (path == p) return true;
  return false;
}

// Whether the gate takes in the request's body with its head: a small one,
// of a known length, that the client sends without waiting for a word from us.
bool whole(const requestHead& h) { return !h.chunked && !h.expects && h.length.value_or(0) <= quickBody; }

// What httplib's accepting loop hands connections to: each goes to the gate at
// once, and from there, with its request in, to a lane of threads.
class lanes : public httplib::TaskQueue {
 public:
  lanes(gate::limits l, int storeThreads, std::function<void(arrival&, gate&)> serve)
      : quick_(reserved),
        store_(static_cast<size_t>(storeThreads)),
        gate_(
            l,
            [](const requestHead& h) { return quick(h.path) && whole(h) ? h.length.value_or(0) : 0; },
            [this, serve = std::move(serve)](arrival a) {
              const requestHead h = readHead(std::string_view(a.read).substr(0, a.headLength));
              auto task = [this, serve, one = std::make_shared<arrival>(std::move(a))] { serve(*one, gate_); };
              (quick(h.path) && whole(h) ? quick_ : store_).enqueue(std::move(task));
            }) {}

  gate& door() { return gate_; }
  // Connections come in one by one on the accepting thread; handing one to the gate never waits.
  void enqueue(std::function<void()> fn) override { fn(); }
  void shutdown() override {
    gate_.stop();
    quick_.shutdown();
    store_.shutdown();
  }

 private:
  httplib::ThreadPool quick_, store_;
  gate gate_;
};

// A store route's slot among the `limit` that may run at once; taken while it lives.
class slot {
 public:
  slot(std::atomic<int>& running, int limit) : running_(running), taken_(++running_ <= limit) {}
  ~slot() { --running_; }
  explicit operator bool() const { return taken_; }

 private:
  std::atomic<int>& running_;
  bool taken_;
};

// The store routes, one line each; a handler may capture `o`, `running` and
// `ops` (they outlive them). Each store request runs as an operation of its
// own, listed under the page's "op" id when it gave one.
std::map<std::string, router::handler, std::less<>> storeRoutes(const options& o, std::atomic<int>& running,
                                                                operations& ops) {
  auto with = [&o, &running, &ops](void (*route)(const client&, const httplib::Request&, httplib::Response&)) {
    return [&o, &running, &ops, route](const httplib::Request& req, httplib::Response& res) {
      auto id = opOf(req);
      if (!id) return errj(res, 400, id.error());
      slot s(running, o.storeCalls);
      if (!s) return errj(res, 503, "کارهای فروشگاه در جریان بسیار است؛ کمی بعد دوباره تلاش کنید.");
      client c = o.store;
      c.op = ops.begin(*id, c.parallel);
      route(c, req, res);
    };
  };
  return {
      {"/woo/progress", [ops = &ops](const httplib::Request& req, httplib::Response& res) { woo::progress(*ops, req, res); }},
      {"/woo/stop", [ops = &ops](const httplib::Request& req, httplib::Response& res) { woo::stop(*ops, req, res); }},
      {"/woo/config", woo::config},
      {"/woo/test", with(woo::test)},
      {"/woo/all", with(woo::all)},
      {"/woo/match", with(woo::match)},
      {"/woo/update", with(woo::update)},
      {"/woo/create-drafts", with(woo::drafts)},
      {"/woo/last-push", woo::lastPush},
      {"/woo/undo", with(woo::undo)},
      {"/woo/pictures", with(woo::pictures)},
  };
}

// Every route but the page's: the store's and the kept list's.
std::map<std::string, router::handler, std::less<>> routesOf(const options& o, std::atomic<int>& running,
                                                             operations& ops) {
  auto all = storeRoutes(o, running, ops);
  if (o.keep) all.merge(keep::routes(std::make_shared<keep::kept_list>(dir() / "list", o.now, o.keepSave)));
  return all;
}

}  // namespace

app::app(options o)
    : options_(std::move(o)),
      port_(options_.port),
      table_{page_route, options_.routes.empty() ? routesOf(options_, storeCallsRunning_, ops_) : options_.routes} {
  largeBlocksApart();
  server_.set_socket_options(exclusive_port);
  server_.new_task_queue = [this] {
    auto* l = new lanes({.within = options_.headWithin, .silence = options_.receiving, .perClient = options_.perClient},
                        options_.storeCalls + spare, [this](arrival& a, gate& door) {
                          stream s(a, options_.receiving, std::chrono::seconds(forever));
                          const bool open = server_.serveOne(s);
                          if (s.taken() >= large) giveBack();
                          if (!open) return door.close(a);
                          s.keepUnread();
                          door.back(std::move(a));
                        });
    server_.admit = [door = &l->door()](socket_t sock) { door->admit(sock); };
    return l;
  };
  server_.set_write_timeout(forever);
  // httplib's accepting loop would wake every 10 ms on Windows to find nothing
  // to do; it waits for a connection (or stop()'s knock) instead.
  server_.set_idle_interval(forever);
  // Beyond it httplib answers a bare 413.
  server_.set_payload_max_length(bodyMost);
  router::handler any = [this](const httplib::Request& req, httplib::Response& res) {
    router::route(table_, req, res);
  };
  // One handler for every method and path. A request with a body is routed
  // after httplib has read all of it, so nothing unread stays on a kept-alive
  // connection to be taken for a second request.
  const std::string everything = "[\\s\\S]*";
  server_.Get(everything, any).Post(everything, any).Put(everything, any);
  server_.Patch(everything, any).Delete(everything, any).Options(everything, any);
  // Runs once the head is read and before the body is. A foreign request is
  // refused here, its body never read. A request with neither Content-Length
  // nor Transfer-Encoding has no body, yet httplib would wait for one until the
  // client hangs up (a bare `curl -X POST`): such a request is answered here.
  server_.set_pre_routing_handler([this, any](const httplib::Request& req, httplib::Response& res) {
    if (router::refuse(req, port_, res)) return httplib::Server::HandlerResponse::Handled;
    if (launch::guard(req, options_.token, port_, res)) return httplib::Server::HandlerResponse::Handled;
    if (req.has_header("Content-Length") || req.has_header("Transfer-Encoding"))
      return httplib::Server::HandlerResponse::Unhandled;
    any(req, res);
    return httplib::Server::HandlerResponse::Handled;
  });
}

bool app::bind() {
  if (options_.port != 0) return server_.bind_to_port(options_.host, options_.port);
  int port = server_.bind_to_any_port(options_.host);
  if (port < 0) return false;
  port_ = port;
  return true;
}

std::string app::launchAddress() const { return launch::address(options_.host, port_, options_.token); }

bool app::run() { return server_.listen_after_bind(); }

bool app::listener::serveOne(httplib::Stream& s) {
  bool closing = false;
  const bool stopping = svr_sock_ == INVALID_SOCKET;
  return process_request(s, stopping, closing, nullptr) && !closing && !stopping;
}

void app::listener::quit(int port) {
  const socket_t sock = svr_sock_.exchange(INVALID_SOCKET);
  if (sock == INVALID_SOCKET) return;
  // The accepting loop waits on the socket with no time limit (see the idle
  // interval): closing it does not wake every system's wait, a connection does.
  sockets::knock(port);
  sockets::hangUp(sock);
}

bool app::listener::process_and_close_socket(socket_t sock) {
  admit(sock);
  return true;
}

namespace {

// Serves with the program's place on the desktop (its icon, its shortcuts)
// until the user quits there, or serving fails; false when it failed.
bool serveOnDesktop(app& a, const std::function<void(const std::string&)>& open) {
  desktop shown(dir(), [&a, &open] { open(a.launchAddress()); }, [&a] { a.stop(); });
  return a.run();
}

}  // namespace

int serve(options o) {
  auto open = o.open;
  auto told = o.bound;
  auto say = o.say;
  const std::string host = o.host, token = o.token;
  app a(std::move(o));
  if (!a.bind()) return portTaken(host, a.port(), token, open, say);
  open(a.launchAddress());
  told(a.port());
  return serveOnDesktop(a, open) ? 0 : 1;
}
