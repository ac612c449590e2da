#pragma once
// A raw connection to a running server, for what httplib::Client hides: the
// bytes on the wire, the order of requests on one connection, stalls and closes.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

// One raw connection, for what httplib::Client hides: the bytes on the wire
// (it decodes Location) and the order of requests on one connection.
class wire {
 public:
  // From the loopback address `from` (any of 127.0.0.0/8), as another client would come.
  explicit wire(int port, const char* from = "127.0.0.1") : sock_(socket(AF_INET, SOCK_STREAM, 0)) {
    timeval patience{10, 0};  // only a broken server makes a read wait this long
    setsockopt(sock_, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    inet_pton(AF_INET, from, &source.sin_addr);
    EXPECT_EQ(bind(sock_, reinterpret_cast<sockaddr*>(&source), sizeof source), 0) << from;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(sock_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  }
  ~wire() { close(sock_); }

  // False once the server has closed the connection.
  bool send(std::string_view bytes) { return ::send(sock_, bytes.data(), bytes.size(), MSG_NOSIGNAL) >= 0; }

  // Whether the server closed the connection, waiting for it no longer than `limit`.
  bool closed(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    pollfd p{sock_, POLLIN, 0};
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (poll(&p, 1, 50) > 0) {
        char buf[65536];
        auto n = recv(sock_, buf, sizeof buf, 0);
        if (n <= 0) return true;
        got_.append(buf, n);
      }
    }
    return false;
  }

  // The next reply, head and body (by its Content-Length); empty when the connection ended first.
  std::string reply() {
    size_t head = 0;
    while ((head = got_.find("\r\n\r\n")) == std::string::npos)
      if (!more()) return "";
    head += 4;
    size_t length = 0;
    if (auto at = got_.find("\r\nContent-Length: "); at < head) length = std::stoul(got_.substr(at + 18));
    while (got_.size() < head + length)
      if (!more()) return "";
    auto one = got_.substr(0, head + length);
    got_.erase(0, head + length);
    return one;
  }

 private:
  bool more() {
    char buf[65536];
    auto n = recv(sock_, buf, sizeof buf, 0);
    if (n > 0) got_.append(buf, n);
    return n > 0;
  }

  int sock_;
  std::string got_;
};

