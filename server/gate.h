#pragma once
// The life of a connection to the server, before and between its requests.
// A connection waits in the `gate`, holding no server thread, until the head
// of its next request has arrived whole; only then is it handed on to be
// served, through a `stream` that replays what the gate read. So a client that
// sends nothing, or trickles its head a line at a time, costs one socket and
// never a thread, and the page always finds one.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <httplib.h>

// A connection, and what has been read from it and not yet served.
struct arrival {
  socket_t sock = INVALID_SOCKET;
  std::string client;  // the peer's address, as the per-client bound counts it
  std::string read;    // the whole head of the next request and perhaps more
  size_t headLength = 0;  // of that head, its blank line included
};

// What a request's head says of it, as far as choosing its lane needs.
struct requestHead {
  std::string path;                   // decoded and cleaned, as the router takes it
  std::optional<size_t> length;       // Content-Length, when given and readable
  bool chunked = false;               // a Transfer-Encoding was given
  bool expects = false;               // an Expect was given: the body waits for a word from the server
};

// The head at the start of `text` (request line and header lines, up to the
// blank line).
requestHead readHead(std::string_view text);

class gate {
 public:
  struct limits {
    // A head must arrive whole within this time from the connection's arrival
    // (or from its last reply, for a connection kept open), however it
    // trickles; and no pause between its bytes may be longer than `silence`.
    // Otherwise the connection is closed.
    std::chrono::milliseconds within{10'000};
    std::chrono::milliseconds silence{5'000};
    // A head longer than this is refused (the connection closed).
    size_t headMost = 64 * 1024;
    // Connections one client address may hold open at once; more are closed
    // as they arrive, before anything is read from them.
    int perClient = 256;
  };

  // `wanted` tells, from a whole head, how many bytes of its body to wait for
  // too (0: none); `ready` takes each connection whose request is in, on the
  // gate's own thread, and must not block.
  gate(limits l, std::function<size_t(const requestHead&)> wanted, std::function<void(arrival)> ready);
  ~gate();
  gate(const gate&) = delete;
  gate& operator=(const gate&) = delete;

  // A new connection, from the accepting thread.
  void admit(socket_t sock);
  // A served connection, back for its next request; `a.read` holds what was
  // read beyond the last request. After `stop` it is closed instead.
  void back(arrival a);
  // Closes a connection for good (served or not).
  void close(arrival& a);
  // Closes every connection waiting here and takes no more.
  void stop();

 private:
  struct waiting {
    arrival a;
    std::chrono::steady_clock::time_point until, heard;
  };
  void run();
  void wake();
  // Reads what `w` has for us; false when the connection is to be closed.
  bool take(waiting& w);
  // Whether `w` holds a whole request as far as the gate waits for one.
  bool whole(waiting& w) const;

  const limits limits_;
  const std::function<size_t(const requestHead&)> wanted_;
  const std::function<void(arrival)> ready_;
  std::mutex mu_;
  std::deque<arrival> incoming_;
  std::map<std::string, int> open_;  // connections by client address
  bool stopping_ = false;
  socket_t waker_ = INVALID_SOCKET;  // a datagram socket that wakes the gate's wait
  std::thread thread_;
};

// A connection being served: reads come first from what the gate read, then
// from the socket, each waiting no longer than `silence` for its bytes; writes
// wait as long as `writing` for room.
class stream : public httplib::Stream {
 public:
  stream(arrival& a, std::chrono::milliseconds silence, std::chrono::milliseconds writing);

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return a_.sock; }

  // Bytes taken in so far, from the gate and the socket.
  size_t taken() const { return taken_; }
  // Leaves in the arrival only what was read and not used: the start of the next request.
  void keepUnread();

 private:
  arrival& a_;
  size_t at_ = 0;  // of a_.read, what has been used
  size_t taken_ = 0;
  int silence_, writing_;  // in milliseconds
};
