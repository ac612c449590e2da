/*
 * Holds the socket calls that are written the same way on every system. It reads the address at
 * either end of a socket, and it wakes a thread waiting in accept by briefly connecting to it over
 * loopback.
 */
#include "platform/sockets.h"

namespace sockets {

void address(socket_t sock, bool peer, std::string& ip, int& port) {
  sockaddr_storage addr{};
  socklen_t size = sizeof addr;
  auto* any = reinterpret_cast<sockaddr*>(&addr);
  ip.clear();
  port = 0;
  // When the lookup fails, the caller gets the values cleared above: an empty ip and port 0.
  if ((peer ? getpeername(sock, any, &size) : getsockname(sock, any, &size)) != 0) return;
  char text[INET6_ADDRSTRLEN] = "";
  if (addr.ss_family == AF_INET) {
    auto* in = reinterpret_cast<sockaddr_in*>(&addr);
    inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    port = ntohs(in->sin_port);
  } else if (addr.ss_family == AF_INET6) {
    auto* in = reinterpret_cast<sockaddr_in6*>(&addr);
    inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof text);
    port = ntohs(in->sin6_port);
  }
  // A family other than IPv4 or IPv6 leaves text empty, so ip comes back empty and port stays 0.
  ip = text;
}

void knock(int port) {
  const socket_t sock = ::socket(AF_INET, SOCK_STREAM, 0);
  if (sock == INVALID_SOCKET) return;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(static_cast<unsigned short>(port));
  // A listening socket completes the connection from its backlog: nothing waits on the other side.
  (void)::connect(sock, reinterpret_cast<sockaddr*>(&to), sizeof to);
  httplib::detail::close_socket(sock);
}

}  // namespace sockets
