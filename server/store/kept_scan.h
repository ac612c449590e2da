#pragma once
// The store's catalog as the last scan read it, kept so that the match that
// follows a scan, or another match soon after, reads the store no more.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct conn;
struct scan;

// A time as the page's clock counts it: milliseconds since 1970.
std::int64_t millis(std::chrono::system_clock::time_point t);

class kept_scan {
 public:
  using clock = std::chrono::system_clock;

  // How long a kept scan serves a match.
  static constexpr std::chrono::minutes fresh{10};

  // `now` tells the time; tests put a clock of their own here.
  explicit kept_scan(std::function<clock::time_point()> now = clock::now) : now_(std::move(now)) {}

  struct found {
    std::shared_ptr<const scan> items;
    clock::time_point at;  // when the store was read
  };

  // Keeps `s` as the catalog of the store `to` names, read now.
  found keep(const conn& to, std::shared_ptr<const scan> s);

  // The kept catalog when it was read from the store of the same address and
  // key less than `fresh` ago; nothing otherwise.
  std::optional<found> of(const conn& to) const;

  // Drops the kept catalog, as a write to the store makes it stale.
  void forget();

  // Adds store products (as the store's create replies give them) to the kept
  // catalog as site items, after the items there, so a match after new drafts
  // were created finds them without reading the store again. Nothing when no
  // catalog is kept.
  void remember(const std::vector<nlohmann::json>& products);

 private:
  std::function<clock::time_point()> now_;
  mutable std::mutex mu_;
  std::string url_, key_;
  std::shared_ptr<const scan> kept_;
  clock::time_point at_{};
};
