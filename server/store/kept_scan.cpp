// The kept last scan (kept_scan.h), shared by the store routes that run side by side.
#include "store/kept_scan.h"

#include "connection.h"
#include "json.h"
#include "store/scan.h"

std::int64_t millis(std::chrono::system_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

kept_scan::found kept_scan::keep(const conn& to, std::shared_ptr<const scan> s) {
  const clock::time_point at = now_();
  std::lock_guard lock(mu_);
  url_ = to.url;
  key_ = to.key;
  kept_ = s;
  at_ = at;
  return {std::move(s), at};
}

std::optional<kept_scan::found> kept_scan::of(const conn& to) const {
  const clock::time_point now = now_();
  std::lock_guard lock(mu_);
  if (!kept_ || url_ != to.url || key_ != to.key || now - at_ >= fresh || now < at_) return std::nullopt;
  return found{kept_, at_};
}

void kept_scan::forget() {
  std::lock_guard lock(mu_);
  kept_.reset();
}

void kept_scan::remember(const std::vector<nlohmann::json>& products) {
  std::lock_guard lock(mu_);
  if (!kept_) return;
  // A copy: the kept catalog may be in a reply being written.
  auto more = std::make_shared<scan>(*kept_);
  for (const auto& p : products) {
    nlohmann::json item = nlohmann::json::object();
    for (const auto& key : siteFields)
      if (auto it = p.find(key); it != p.end()) item[key] = *it;
    item["kind"] = "product";
    item["parent_id"] = 0;
    more->items.push_back(json::write(item));
  }
  kept_ = std::move(more);
}
