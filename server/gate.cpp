/*
 * Holds newly accepted connections on one thread until each has sent its request head and the body
 * bytes that head calls for, then hands it to `ready_`. `admit` counts connections per client
 * address and queues them; `back` requeues a connection after a request was served; `run` polls
 * all waiting sockets, waking early through a loopback datagram socket. A connection that stays
 * silent for `silence`, or whose request is not whole within `within`, is closed and its count
 * released. `stream` lets httplib read such a connection, first from the bytes the gate already
 * read, then from the socket, and `keepUnread` keeps any leftover for the next pass.
 */
#include "gate.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "ascii.h"
#include "platform/sockets.h"
#include "router.h"

namespace {

using clock = std::chrono::steady_clock;

constexpr std::string_view blankLine = "\r\n\r\n";

// Clamped so a negative duration waits 0 ms and a huge one still fits the int that poll takes.
int millisecondsOf(std::chrono::milliseconds d) {
  return static_cast<int>(std::clamp<long long>(d.count(), 0, 1'000'000'000));
}

}  // namespace

requestHead readHead(std::string_view text) {
  requestHead h;
  auto lineEnd = text.find("\r\n");
  std::string_view line = text.substr(0, lineEnd);
  // "METHOD target HTTP/1.1": the path is the target before its query.
  auto first = line.find(' '), last = line.rfind(' ');
  // Needs two distinct spaces: "GET /a?b=1 HTTP/1.1" gives target "/a?b=1"; a line with one space
  // leaves the path empty.
  if (first != std::string_view::npos && last > first) {
    std::string_view target = line.substr(first + 1, last - first - 1);
    // The query is cut before decoding, so an encoded "%3F" stays part of the path.
    target = target.substr(0, target.find('?'));
    h.path = router::clean(httplib::detail::decode_url(std::string(target), false));
  }
  // For a head "A\r\nB: 1\r\n\r\n" the loop reads "B: 1", then the empty line, and stops when only
  // the final line break remains.
  while (lineEnd != std::string_view::npos && lineEnd + 2 < text.size()) {
    const size_t from = lineEnd + 2;
    lineEnd = text.find("\r\n", from);
    line = text.substr(from, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - from);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, colon);
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    // Any Transfer-Encoding header sets this, whatever its value.
    if (ascii::same(name, "Transfer-Encoding")) h.chunked = true;
    if (ascii::same(name, "Expect")) h.expects = true;
    if (ascii::same(name, "Content-Length")) {
      size_t n = 0;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
      // Only a value made wholly of digits that fits in size_t counts; "12x", "-1" or an overflow
      // leaves the length unset, and a later valid header replaces an earlier one.
      if (ec == std::errc() && end == value.data() + value.size()) h.length = n;
    }
  }
  return h;
}

gate::gate(limits l, std::function<size_t(const requestHead&)> wanted, std::function<void(arrival)> ready)
    : limits_(l), wanted_(std::move(wanted)), ready_(std::move(ready)) {
  // A datagram to itself wakes the gate's wait when a connection comes or goes back.
  waker_ = ::socket(AF_INET, SOCK_DGRAM, 0);
  // Port zero lets the system pick a free loopback port; getsockname reads it back so the socket
  // can connect to itself.
  sockaddr_in self{};
  self.sin_family = AF_INET;
  self.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof self;
  if (waker_ == INVALID_SOCKET || ::bind(waker_, reinterpret_cast<sockaddr*>(&self), sizeof self) != 0 ||
      getsockname(waker_, reinterpret_cast<sockaddr*>(&self), &size) != 0 ||
      ::connect(waker_, reinterpret_cast<sockaddr*>(&self), sizeof self) != 0) {
    if (waker_ != INVALID_SOCKET) httplib::detail::close_socket(waker_);
    waker_ = INVALID_SOCKET;  // the gate then looks for newcomers every few milliseconds
  }
  // Started last, since `run` polls the waker set up above.
  thread_ = std::thread([this] { run(); });
}

gate::~gate() {
  // The thread is joined before the waker it polls is closed.
  stop();
  if (waker_ != INVALID_SOCKET) httplib::detail::close_socket(waker_);
}

void gate::wake() {
  if (waker_ != INVALID_SOCKET) sockets::sendSome(waker_, "!", 1);
}

void gate::admit(socket_t sock) {
  arrival a;
  a.sock = sock;
  int port = 0;
  sockets::address(sock, true, a.client, port);
  {
    std::lock_guard lock(mu_);
    // With `perClient` 256, a client's 257th open connection is hung up here before anything is
    // read from it.
    if (!stopping_ && open_[a.client] < limits_.perClient) {
      ++open_[a.client];
      incoming_.push_back(std::move(a));
      wake();
      return;
    }
  }
  sockets::hangUp(sock);
}

// A returned connection is still counted in `open_`, so it is requeued without counting it again.
void gate::back(arrival a) {
  {
    std::lock_guard lock(mu_);
    if (!stopping_) {
      incoming_.push_back(std::move(a));
      wake();
      return;
    }
  }
  close(a);
}

void gate::close(arrival& a) {
  // Marking the socket invalid makes a second close do nothing, so a client's count never drops
  // twice.
  if (a.sock == INVALID_SOCKET) return;
  sockets::hangUp(a.sock);
  a.sock = INVALID_SOCKET;
  std::lock_guard lock(mu_);
  // An entry is removed at zero, so the map holds only clients with connections open.
  if (auto it = open_.find(a.client); it != open_.end() && --it->second <= 0) open_.erase(it);
}

void gate::stop() {
  {
    std::lock_guard lock(mu_);
    // A second call, such as the destructor's after an explicit stop, returns at once.
    if (stopping_) return;
    stopping_ = true;
  }
  wake();
  if (thread_.joinable()) thread_.join();
  std::deque<arrival> left;
  {
    std::lock_guard lock(mu_);
    left.swap(incoming_);
  }
  // Arrivals queued after the loop ended are closed here, releasing their counts.
  for (auto& a : left) close(a);
}

bool gate::whole(waiting& w) const {
  arrival& a = w.a;
  // The head's end is searched for once; its length is kept for later passes.
  if (a.headLength == 0) {
    const size_t end = a.read.find(blankLine);
    if (end == std::string::npos) return false;
    a.headLength = end + blankLine.size();
  }
  // A 200-byte head for which `wanted_` asks 50 body bytes is whole once 250 bytes are read.
  return a.read.size() >= a.headLength + wanted_(readHead(std::string_view(a.read).substr(0, a.headLength)));
}

bool gate::take(waiting& w) {
  char buffer[16 * 1024];
  const auto n = sockets::receive(w.a.sock, buffer, sizeof buffer);
  if (n <= 0) return false;  // closed, or broken
  w.a.read.append(buffer, static_cast<size_t>(n));
  w.heard = clock::now();
  // A head that does not end within the bound is no request of a browser's.
  return w.a.headLength > 0 || w.a.read.find(blankLine) != std::string::npos || w.a.read.size() <= limits_.headMost;
}

void gate::run() {
  std::vector<waiting> waitingList;
  std::vector<pollfd> fds;
  for (;;) {
    std::deque<arrival> newcomers;
    {
      std::lock_guard lock(mu_);
      if (stopping_) break;
      newcomers.swap(incoming_);
    }
    const auto now = clock::now();
    for (auto& a : newcomers) {
      // Each pass through the gate finds its head afresh, since the bytes now start at the next
      // request.
      a.headLength = 0;
      waitingList.push_back({std::move(a), now + limits_.within, now});
    }
    // Hands on what is whole, closes what waited too long, and waits for the rest.
    auto due = clock::time_point::max();
    for (size_t i = 0; i < waitingList.size();) {
      waiting& w = waitingList[i];
      // The earlier of the whole-request deadline and `silence` after the last bytes heard.
      const auto until = std::min(w.until, w.heard + limits_.silence);
      // Wholeness is checked before time, so a request completed just as it falls due is still
      // handed on.
      if (whole(w)) {
        ready_(std::move(w.a));
      } else if (clock::now() >= until) {
        close(w.a);
      } else {
        due = std::min(due, until);
        ++i;
        continue;
      }
      // Removal swaps in the last entry; the order of waiting connections is not kept.
      waitingList[i] = std::move(waitingList.back());
      waitingList.pop_back();
    }
    fds.clear();
    pollfd wakeUp{};
    wakeUp.fd = waker_;
    wakeUp.events = POLLIN;
    if (waker_ != INVALID_SOCKET) fds.push_back(wakeUp);
    for (const auto& w : waitingList) {
      pollfd p{};
      p.fd = w.a.sock;
      p.events = POLLIN;
      fds.push_back(p);
    }
    // With nothing due the wait has no end: the waker or a connection ends it.
    int wait = waker_ == INVALID_SOCKET ? 5 : -1;
    if (due != clock::time_point::max()) {
      // Rounded up, so the poll does not end just short of the deadline and spin.
      const int left = millisecondsOf(std::chrono::ceil<std::chrono::milliseconds>(due - clock::now()));
      wait = wait < 0 ? left : std::min(wait, left);
    }
    if (fds.empty()) {
      // Only without a waker and with nothing waiting; the sleep stands in for polling.
      std::this_thread::sleep_for(std::chrono::milliseconds(wait));
      continue;
    }
    // A timeout or poll failure just goes round again, re-checking deadlines.
    if (sockets::pollAll(fds, wait) <= 0) continue;
    size_t f = 0;
    if (waker_ != INVALID_SOCKET) {
      if (fds[0].revents & POLLIN) {
        char drained[64];
        // Every pending wake datagram is drained so the next poll does not return at once.
        while (sockets::waitFor(waker_, POLLIN, 0) > 0 && sockets::receive(waker_, drained, sizeof drained) > 0) {
        }
      }
      f = 1;
    }
    // fds[f + i] is waitingList[i]: the list has not changed since the poll.
    size_t kept = 0;
    for (size_t i = 0; i < waitingList.size(); ++i) {
      // Any event, hang-up or error included, leads to a receive, which reports a closed or broken
      // socket.
      if (fds[f + i].revents != 0 && !take(waitingList[i])) {
        close(waitingList[i].a);
        continue;
      }
      if (kept != i) waitingList[kept] = std::move(waitingList[i]);
      ++kept;
    }
    waitingList.erase(waitingList.begin() + static_cast<std::ptrdiff_t>(kept), waitingList.end());
  }
  for (auto& w : waitingList) close(w.a);
}

stream::stream(arrival& a, std::chrono::milliseconds silence, std::chrono::milliseconds writing)
    : a_(a), taken_(a.read.size()), silence_(millisecondsOf(silence)), writing_(millisecondsOf(writing)) {}

// Bytes still buffered count as readable without touching the socket.
bool stream::is_readable() const { return at_ < a_.read.size() || sockets::waitFor(a_.sock, POLLIN, silence_) > 0; }

bool stream::is_writable() const { return sockets::waitFor(a_.sock, POLLOUT, writing_) > 0; }

ssize_t stream::read(char* ptr, size_t size) {
  if (at_ < a_.read.size()) {
    const size_t n = std::min(size, a_.read.size() - at_);
    std::memcpy(ptr, a_.read.data() + at_, n);
    at_ += n;
    return static_cast<ssize_t>(n);
  }
  // A silence longer than `silence` ends the read with -1.
  if (sockets::waitFor(a_.sock, POLLIN, silence_) <= 0) return -1;
  const auto n = sockets::receive(a_.sock, ptr, size);
  if (n > 0) taken_ += static_cast<size_t>(n);
  return n;
}

ssize_t stream::write(const char* ptr, size_t size) {
  if (!is_writable()) return -1;
  return sockets::sendSome(a_.sock, ptr, size);
}

void stream::get_remote_ip_and_port(std::string& ip, int& port) const { sockets::address(a_.sock, true, ip, port); }

void stream::get_local_ip_and_port(std::string& ip, int& port) const { sockets::address(a_.sock, false, ip, port); }

void stream::keepUnread() {
  // Bytes beyond what httplib consumed, such as a pipelined next request, stay for the gate's next
  // pass.
  a_.read.erase(0, at_);
  at_ = 0;
  a_.headLength = 0;
}
