#pragma once
// The real server, route table and all, on a free loopback port for the length
// of one test. Requests go through httplib::Client, which follows no redirects,
// carrying the launch cookie as the user's browser does.

#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "app.h"
#include "launch_guard.h"

class running_app {
 public:
  // `o.port` is replaced by a free port; the browser opener is never called.
  // Without a token of its own, `o` gets `token`.
  explicit running_app(options o = {})
      : token_(o.token.empty() ? token : o.token), app_(prepared(std::move(o), token_)), bound_(app_.bind()) {
    EXPECT_TRUE(bound_) << "no free loopback port to bind";
    // Clients may connect as soon as bind() returns: the socket already listens.
    if (bound_) thread_ = std::thread([this] { app_.run(); });
  }

  ~running_app() {
    if (!bound_) return;
    // A server that never started serving is a failure of its own; a run()
    // that failed never starts, and the thread has already ended.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!app_.running() && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(app_.running()) << "the server never started serving";
    app_.stop();
    thread_.join();
  }

  // The token of a test's server unless it names its own.
  static constexpr const char* token = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

  int port() const { return app_.port(); }
  // A client whose every request carries the launch cookie.
  httplib::Client client() const {
    httplib::Client c("127.0.0.1", port());
    c.set_default_headers({{"Cookie", launch::cookie(port(), token_)}});
    return c;
  }
  // The cookie as a line of a request's head, for raw requests (wire.h).
  std::string cookieLine() const { return "Cookie: " + launch::cookie(port(), token_) + "\r\n"; }

 private:
  static options prepared(options o, const std::string& token) {
    o.port = 0;
    o.token = token;
    return o;
  }

  std::string token_;
  app app_;
  bool bound_;
  std::thread thread_;
};
