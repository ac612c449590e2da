#pragma once
// The connection record's tests: its settings file in a private home, and the
// "/woo/config" route called as a running server calls it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "connection_route.h"
#include "private_home.h"

class connection_fixture : public private_home {
 protected:
  std::filesystem::path file() const {
    return root / "appdata" / "SarvelPriceManager" / "woocommerce-readonly.json";
  }

  // The value the file holds under "secret", protected or not.
  std::string storedSecret() const { return nlohmann::json::parse(slurp(file())).at("secret"); }
};

// The port the route's requests come in on.
inline constexpr int ownPort = 19797;

// The route's reply, its body in `body` even when the reply helpers hand it to
// httplib through a content provider, as a running server would send it.
inline httplib::Response call(const std::string& method, const std::string& body = "") {
  httplib::Request req;
  req.method = method;
  req.body = body;
  req.local_port = ownPort;
  httplib::Response res;
  woo::config(req, res);
  if (res.content_provider_) {
    httplib::DataSink sink;
    sink.write = [&](const char* data, size_t length) {
      res.body.append(data, length);
      return true;
    };
    sink.is_writable = [] { return true; };
    res.content_provider_(0, res.content_length_, sink);
  }
  return res;
}

inline std::string post(const std::string& url, const std::string& key, const std::string& secret) {
  return nlohmann::json{{"url", url}, {"key", key}, {"secret", secret}}.dump();
}

inline nlohmann::json replyOf(const httplib::Response& res) { return nlohmann::json::parse(res.body); }

// Saves and reads at once: every read meets one whole save, its address, key
// and secret together, and never a half-written or unparsable file. Saves post
// a new secret each, or (`keepSecret`) a blank one that keeps "cs_0".
inline void hammer(int writers, int savesEach, int readers, bool keepSecret) {
  std::atomic<int> writing = writers;
  std::atomic<int> reads = 0;
  std::vector<std::string> failures;
  std::mutex failed;
  auto fail = [&](std::string why) {
    std::lock_guard lock(failed);
    if (failures.size() < 5) failures.push_back(std::move(why));
  };
  std::vector<std::thread> threads;
  for (int w = 0; w < writers; ++w)
    threads.emplace_back([&, w] {
      for (int i = 0; i < savesEach; ++i) {
        std::string n = std::to_string(w * savesEach + i);
        auto res = call("POST", post("shop.ir/" + n, "ck_" + n, keepSecret ? "" : "cs_" + n));
        if (res.status != 200) fail("save: " + res.body);
      }
      --writing;
    });
  for (int r = 0; r < readers; ++r)
    threads.emplace_back([&] {
      while (writing > 0) {
        loaded l = load();
        ++reads;
        std::string n = l.c.key.substr(std::min<size_t>(3, l.c.key.size()));
        if (!l.error.empty() || l.c.url != "https://shop.ir/" + n || l.c.secret != "cs_" + (keepSecret ? "0" : n))
          fail("read: " + l.error + " url=" + l.c.url + " key=" + l.c.key + " secret=" + l.c.secret);
        auto get = call("GET");
        if (get.status != 200 || !replyOf(get)["configured"].get<bool>()) fail("GET: " + get.body);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, std::vector<std::string>{});
  EXPECT_GT(reads.load(), 0);
}
