#pragma once
// The real server, route table and all, on a free loopback port for the length
// of one test. Requests go through httplib::Client, which follows no redirects.

#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "app.h"

class running_app {
 public:
  // `o.port` is replaced by a free port; the browser opener is never called.
  explicit running_app(options o = {}) : app_(free_port(std::move(o))), bound_(app_.bind()) {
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

  int port() const { return app_.port(); }
  httplib::Client client() const { return httplib::Client("127.0.0.1", port()); }

 private:
  static options free_port(options o) {
    o.port = 0;
    return o;
  }

  app app_;
  bool bound_;
  std::thread thread_;
};
