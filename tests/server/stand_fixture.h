#pragma once
// A WooCommerce stand-in for the store client's tests: started on a free port,
// the connection that reaches it, and a client that records its pauses instead
// of waiting.

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "stand.h"
#include "store/client.h"

struct test_store {
  wcstand::Stand stand;
  std::vector<std::chrono::seconds> slept;
  std::mutex sleeping;  // reads side by side may pause at once
  client c;
  conn to;

  explicit test_store(wcstand::Options o = {}) : stand(o), to{"", o.key, o.secret} {
    c.sleep = [this](std::chrono::seconds s) {
      std::lock_guard lock(sleeping);
      slept.push_back(s);
    };
    auto port = stand.start();
    EXPECT_TRUE(port) << port.error();
    to.url = stand.url();
  }

  // Adds `count` simple products named and SKU'd "<prefix>1", "<prefix>2", ...
  void addSimple(int count, const std::string& prefix = "P", int64_t created = 0) {
    for (int i = 1; i <= count; ++i)
      stand.add({.name = prefix + std::to_string(i), .sku = prefix + std::to_string(i), .created = created});
  }

  // The list the stand-in starts to send and then holds on its latch, and the
  // read of it with a short time-out (a real wait of `timeout`); the latch is
  // released again before this returns.
  static constexpr std::string_view stalledList = R"([{"id":1,"name":"a"},{"id":2,"name":"b"}])";
  static constexpr size_t stalledAfter = 10;
  std::expected<http::reply, std::string> readStalled(std::chrono::milliseconds timeout) {
    stand.fault({.status = 200, .body = std::string(stalledList), .stallAfter = stalledAfter});
    c.timeout = timeout;
    auto got = req(c, to, "GET", {}, "products");
    stand.release();
    return got;
  }

  // The "page" asked by each logged request to `path` (after "/wp-json/wc/v3/"), in order.
  std::vector<int> pagesAsked(const std::string& path = "products") const {
    std::vector<int> asked;
    for (const auto& e : stand.log())
      if (e.path == "/wp-json/wc/v3/" + path) asked.push_back(std::stoi(e.param("page")));
    return asked;
  }
};

// A test against a started stand-in.
class stand_fixture : public ::testing::Test, public test_store {};

// The product schedule of pauses after attempts 1 to 5.
inline const std::vector<std::chrono::seconds> allPauses = {std::chrono::seconds(2), std::chrono::seconds(5),
                                                            std::chrono::seconds(10), std::chrono::seconds(18),
                                                            std::chrono::seconds(30)};
