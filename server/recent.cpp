/*
 * Keeps one catalog scan, together with the store address and key it was read with and the time it
 * was kept, all under one mutex. `keep` replaces it, and `of` hands it back only for the same
 * address and key while it is younger than `fresh`. `remember` adds products to a copy of it.
 */
#include "recent.h"

#include "catalog.h"
#include "json.h"
#include "settings.h"

recent::found recent::keep(const conn& to, std::shared_ptr<const scan> s) {
  const clock::time_point at = now_();
  std::lock_guard lock(mu_);
  url_ = to.url;
  key_ = to.key;
  kept_ = s;
  at_ = at;
  return {std::move(s), at};
}

std::optional<recent::found> recent::of(const conn& to) const {
  const clock::time_point now = now_();
  std::lock_guard lock(mu_);
  // A clock that has gone backwards, with now before at_, also counts as stale, so the scan is
  // read again.
  if (!kept_ || url_ != to.url || key_ != to.key || now - at_ >= fresh || now < at_) return std::nullopt;
  return found{kept_, at_};
}

void recent::remember(const std::vector<nlohmann::json>& products) {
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
