#pragma once
// The server as a whole: the route table over one listening socket, and the
// start-up that main() runs. Tests build an `app` on a free port in-process.

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

#include <httplib.h>

#include "keep/kept_list.h"
#include "platform/message.h"
#include "platform/system.h"
#include "router.h"
#include "store/client.h"
#include "store/operations.h"

// The largest request body taken: well above the largest real one, the match
// of a big price list (some 300 bytes a product, at most `mostPosted` of them).
constexpr size_t bodyMost = 16 * 1024 * 1024;

struct options {
  std::string host = "127.0.0.1";
  int port = 19797;  // 0 takes any free port
  // Shows the launch address in a browser; tests put a recorder here.
  std::function<void(const std::string& url)> open = open_browser;
  // The user's launch token (launch_token.h): a request is answered only through
  // the launch address or with its cookie (launch_guard.h). Empty, nothing is.
  std::string token;
  // Tells the user why the program could not start; tests put a recorder here.
  std::function<void(const std::string& text)> say = show_message;
  // Told the listening port once the bind succeeded, before serving (never
  // when it failed); with port 0 this is how a caller learns the port taken.
  std::function<void(int port)> bound = [](int) {};
  // The "/woo/..." handlers by path; empty means the real store routes. Tests
  // of routing alone put stubs here, so they never reach the settings file.
  std::map<std::string, router::handler, std::less<>> routes;
  // How the store routes reach the store and pause between read attempts.
  client store;
  // Store routes running at once; one more answers 503 at once. Each holds a
  // thread of the store routes' own lane for as long as the store takes
  // (minutes for a scan); the page and the settings are served by a lane of
  // their own, so they always find a thread. Each may hold a body of up to
  // `bodyMost` and cost a few times that: 8 of them stay within 1 GiB.
  int storeCalls = 8;
  // The longest silence while a request's head or body arrives, or while a
  // kept-open connection waits for its next request; a connection that stalls
  // longer is closed.
  std::chrono::milliseconds receiving = std::chrono::seconds(5);
  // The longest a request's head may take to arrive whole, however it
  // trickles; a connection that takes longer is closed. Until its head is in,
  // a connection waits holding no thread (gate.h).
  std::chrono::milliseconds headWithin = std::chrono::seconds(10);
  // Whether the price list is kept on disk ("/keep/" routes); tests of other things leave it out.
  bool keep = true;
  // Writes the kept list's state file; tests stop it half-way.
  keep::saver keepSave = files::replace;
  // The time in Unix milliseconds, which dates the kept list's versions; tests move it.
  std::function<std::int64_t()> now = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  // Connections one client address may hold open at once; more are closed as
  // they arrive, before anything is read from them.
  int perClient = 256;
};

class app {
 public:
  explicit app(options o);

  // Opens the listening socket; false when the port is taken or the address
  // unusable. The socket is exclusive: a second bind on a held port fails.
  bool bind();
  // The listening port: the bound one once bind() succeeded, else the one asked for.
  int port() const { return port_; }
  // Where the browser is pointed: the launch address, carrying the token.
  std::string launchAddress() const;
  // Serves on the bound socket until stop(); true when stopped, false when
  // accepting failed. A connection waits in the gate (gate.h) until
  // its request's head is in, then takes a thread of one of two lanes: the
  // store routes' (their requests may be large, their answers slow) or the
  // lane of everything else, whose requests (with bodies up to 64 KiB) arrive
  // whole before they take one. Foreign requests (see router::refuse) are
  // refused before their body is read; a body over `bodyMost` gets httplib's
  // bare 413; a request whose head or body stalls for `receiving`, or whose head
  // takes longer than `headWithin`, is dropped. Replies have no time-out.
  // Requests without the token's cookie are refused next (launch::guard).
  bool run();
  // Makes run() end, from another thread: it returns once the requests under
  // way are answered and the files they write closed, and the port is free by
  // then. Called before run() has started, run() returns at once.
  void stop() { server_.quit(port_); }
  bool running() const { return server_.is_running(); }

 private:
  // httplib's server, handing each connection it accepts to `admit` in place of
  // a thread of its own, and serving requests of connections given to it.
  class listener : public httplib::Server {
   public:
    std::function<void(socket_t)> admit;
    // Serves the next request of `s`; false when the connection is to close.
    bool serveOne(httplib::Stream& s);
    // Closes the listening socket on `port` and wakes the accepting loop, which
    // then ends, wherever it waits; a loop not yet started never starts.
    void quit(int port);

   private:
    bool process_and_close_socket(socket_t sock) override;
  };

  options options_;
  int port_;
  std::atomic<int> storeCallsRunning_ = 0;
  operations ops_;
  router::table table_;
  listener server_;
};

// Start-up: binds, opens the browser at the launch address, tells `bound` the
// port, then serves, in its place on the desktop (platform/desktop.h), until
// the user quits there or the process is ended; returns 0 once it quit, 1 if
// serving ever fails. When the bind fails, returns at once as portTaken does
// (taken_port.h): a second start of the same user shows the first instance in
// a new tab, any other holder of the port is told to the user through `say`.
int serve(options o);
