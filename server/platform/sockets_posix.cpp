/*
 * sockets.h on POSIX, as thin wrappers over poll, send, recv, shutdown and close.
 */
#include "platform/sockets.h"

#include <unistd.h>

namespace sockets {

int waitFor(socket_t sock, short events, int ms) {
  pollfd p{};
  p.fd = sock;
  p.events = events;
  return ::poll(&p, 1, ms);
}

int pollAll(std::vector<pollfd>& fds, int ms) { return ::poll(fds.data(), fds.size(), ms); }

long long sendSome(socket_t sock, const char* data, size_t size) {
  // MSG_NOSIGNAL makes sending to a vanished peer return an error instead of raising SIGPIPE.
  return ::send(sock, data, size, MSG_NOSIGNAL);
}

long long receive(socket_t sock, char* data, size_t size) { return ::recv(sock, data, size, 0); }

void hangUp(socket_t sock) {
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
}

}  // namespace sockets
