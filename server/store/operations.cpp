// Operation counters and lanes, and the "/woo/progress" and "/woo/stop" routes
// (operations.h).
#include "store/operations.h"

#include <httplib.h>

#include "json.h"
#include "reply.h"

void operation::enter() {
  std::unique_lock lock(lanes_);
  // Waits while every lane is taken; after `narrow` lowers `width_` below `inUse_`, new callers
  // wait until enough lanes have left.
  freed_.wait(lock, [this] { return inUse_ < width_; });
  ++inUse_;
}

void operation::leave() {
  {
    std::lock_guard lock(lanes_);
    --inUse_;
  }
  // All waiters are woken after the lock is released, and each rechecks the lane count itself.
  freed_.notify_all();
}

void operation::narrow() {
  std::lock_guard lock(lanes_);
  // Nothing is notified: lowering the width can only make waiters wait longer.
  width_ = 1;
}

int operation::width() const {
  std::lock_guard lock(lanes_);
  return width_;
}

nlohmann::json operation::report(bool running) const {
  // Each counter is loaded on its own, so one report may mix values from slightly different
  // moments.
  return {{"running", running},          {"pages_read", pagesRead.load()}, {"pages_total", pagesTotal.load()},
          {"products", products.load()}, {"variations", variations.load()}, {"variable_left", variableLeft.load()},
          {"written", written_.load()},  {"to_write", toWrite_.load()},    {"stopping", stopping_.load()}};
}

bool validOp(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) return false;
  return true;
}

std::shared_ptr<operation> operations::begin(const std::string& id, int width) {
  // With no id, nothing is registered and only the returned handle owns the operation.
  if (id.empty()) return std::make_shared<operation>(width);
  auto* op = new operation(width);
  {
    std::lock_guard lock(mu_);
    // A repeated id replaces the entry; the deleter erases it only while it still points to its
    // own operation, so an earlier one ending never unlists a newer one.
    running_[id] = op;
  }
  // Leaves the registry before it is deleted, so a progress read never meets a deleted one.
  return std::shared_ptr<operation>(op, [this, id](operation* gone) {
    {
      std::lock_guard lock(mu_);
      if (auto it = running_.find(id); it != running_.end() && it->second == gone) running_.erase(it);
    }
    delete gone;
  });
}

nlohmann::json operations::progress(const std::string& id) const {
  std::lock_guard lock(mu_);
  auto it = running_.find(id);
  // The lock is held during `report`, so the deleter cannot free the operation meanwhile; an
  // unknown id reports a fresh operation's zeros with "running" false.
  return it == running_.end() ? operation().report(false) : it->second->report(true);
}

void operations::stop(const std::string& id) {
  std::lock_guard lock(mu_);
  if (auto it = running_.find(id); it != running_.end()) it->second->stop();
}

namespace {

constexpr std::string_view badId = "شناسه عملیات نامعتبر است: حروف و رقم‌های لاتین و '-'، حداکثر ۶۴ نویسه.";

}  // namespace

std::expected<std::string, std::string> opOf(const httplib::Request& req) {
  std::string id = req.get_param_value("op");
  // An empty id is allowed here, for routes that run unlisted; `progress` refuses it itself.
  if (!id.empty() && !validOp(id)) return std::unexpected(std::string(badId));
  return id;
}

bool answerStop(const operation& op, httplib::Response& res) {
  if (!op.stopping()) return false;
  errj(res, stoppedStatus, std::string(stoppedRead));
  return true;
}

namespace woo {

void progress(const operations& ops, const httplib::Request& req, httplib::Response& res) {
  auto id = opOf(req);
  // A missing id and a malformed one get the same message.
  if (!id || id->empty()) return errj(res, 400, std::string(badId));
  okText(res, ops.progress(*id));
}

void stop(operations& ops, const httplib::Request& req, httplib::Response& res) {
  auto doc = json::read(req.body);
  if (!doc) return errj(res, 400, doc.error());
  auto id = json::text(*doc, "op");
  if (!id) return errj(res, 400, id.error());
  // Only the form of the id is checked; an id with no running operation still gets {"ok":true}.
  if (!validOp(*id)) return errj(res, 400, std::string(badId));
  ops.stop(*id);
  okText(res, {{"ok", true}});
}

}  // namespace woo
