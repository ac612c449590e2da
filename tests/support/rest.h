#pragma once
// What WordPress and WooCommerce answer to one call under "/wp-json/wc/v3/": the credentials check,
// the routes, the parameter and body checks and their error bodies. Changes go to `Store`.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store.h"

namespace wcstand {

// The one API key the store knows, with WooCommerce's permission word: "read", "write" or "read_write".
struct Access {
  std::string key{};
  std::string secret{};
  std::string permissions{};
};

struct Call {
  std::string method{};
  std::string route{};                               // the path after "/wp-json/wc/v3/"
  std::multimap<std::string, std::string> params{};  // the query, decoded
  std::string contentType{};
  std::string body{};
  std::string authorization{};  // the "Authorization" header, "" when absent
  // Not -1: a batch applies only this many of its items, then dies as PHP does past its time limit.
  int64_t diesAfter = -1;
};

struct Reply {
  int status = 200;
  std::string body{};
  std::string contentType = "application/json; charset=UTF-8";
  std::vector<std::pair<std::string, std::string>> headers{};
};

// A plug-in's veto on writing one item (alone or inside a batch), as a hook on WooCommerce's
// "pre insert" filter gives: the refusal to answer, or nothing to let the write go on.
using Refuse = std::function<std::optional<Reply>(int64_t id)>;

// Answers one call as the store would, changing `store` for writes that succeed.
Reply answer(Store& store, const Access& access, const Call& call, const Refuse& refuse = {});

}  // namespace wcstand
