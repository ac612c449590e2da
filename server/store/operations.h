#pragma once
// The store operations under way: the page names each one with an id of its
// own (the query parameter "op" of the store route's request), reads its
// counters while it runs ("/woo/progress") and asks it to stop ("/woo/stop").
// A route that was given no id still gets an operation, one nobody can see.

#include <atomic>
#include <condition_variable>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

// The counters of one operation, safe to change from any of its threads.
// Reads fill the page and product counters, writes `toWrite` and `written`.
class operation {
 public:
  explicit operation(int width = 4) : width_(width < 1 ? 1 : width) {}

  std::atomic<long long> pagesRead{0}, pagesTotal{0}, products{0}, variations{0}, variableLeft{0};

  // The write half: how many items this operation is to write, and one more written.
  void toWrite(long long n) { toWrite_ = n; }
  void wrote(long long n = 1) { written_ += n; }
  long long written() const { return written_; }

  // Whether the user asked to stop: no new store request may start then.
  bool stopping() const { return stopping_; }
  void stop() { stopping_ = true; }

  // At most `width` store requests at once: `enter` waits for a free lane,
  // `leave` frees it. `narrow` drops the rest of the operation to one lane
  // (the store asked to slow down); requests already in flight end first.
  void enter();
  void leave();
  void narrow();
  int width() const;

  // {"running","pages_read","pages_total","products","variations","variable_left","written","to_write","stopping"}.
  nlohmann::json report(bool running) const;

 private:
  std::atomic<long long> written_{0}, toWrite_{0};
  std::atomic<bool> stopping_{false};
  mutable std::mutex lanes_;
  std::condition_variable freed_;
  int width_;
  int inUse_ = 0;
};

// Holds one lane of `op` for as long as it lives.
class lane {
 public:
  explicit lane(operation& op) : op_(op) { op_.enter(); }
  ~lane() { op_.leave(); }
  lane(const lane&) = delete;
  lane& operator=(const lane&) = delete;

 private:
  operation& op_;
};

// What a read stopped by the user answers, with status `stoppedStatus`; the
// page shows it and keeps the tables it had.
constexpr int stoppedStatus = 409;
constexpr std::string_view stoppedRead = "خواندن به درخواست شما متوقف شد؛ چیزی در سایت تغییر نکرد.";

// Whether `id` may name an operation: 1 to 64 ASCII letters, digits and '-'.
bool validOp(std::string_view id);

// The request's "op" query parameter: "" when absent; a Persian message when malformed.
std::expected<std::string, std::string> opOf(const httplib::Request& req);

// When the user asked `op` to stop, answers `res` with the stopped read and
// returns true; a route calls it before answering with what it read.
bool answerStop(const operation& op, httplib::Response& res);

// The running operations by id. An operation leaves the registry when the
// last handle to it goes, that is when its route has answered.
class operations {
 public:
  // A new operation of `width` lanes, listed under `id` while it lives (an
  // earlier one of the same id is hidden by it); with an empty `id`, listed nowhere.
  std::shared_ptr<operation> begin(const std::string& id, int width);

  // The counters of the running operation `id`; "running" false and zeros when none runs.
  nlohmann::json progress(const std::string& id) const;

  // Asks the running operation `id` to stop; nothing when none runs.
  void stop(const std::string& id);

 private:
  mutable std::mutex mu_;
  std::map<std::string, operation*, std::less<>> running_;
};

namespace woo {

// "/woo/progress?op=<id>": the operation's counters; 400 for a malformed id.
void progress(const operations& ops, const httplib::Request& req, httplib::Response& res);

// "/woo/stop" with {"op":"<id>"}: {"ok":true}, also for an id that runs no
// operation; 400 when the body is not such an object or the id is malformed.
void stop(operations& ops, const httplib::Request& req, httplib::Response& res);

}  // namespace woo
