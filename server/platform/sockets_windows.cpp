/*
 * sockets.h on Windows, using WSAPoll, Winsock send and recv, shutdown and closesocket.
 */
#include "platform/sockets.h"

#include <algorithm>

namespace sockets {

int waitFor(socket_t sock, short events, int ms) {
  pollfd p{};
  p.fd = sock;
  p.events = events;
  return WSAPoll(&p, 1, ms);
}

int pollAll(std::vector<pollfd>& fds, int ms) {
  return WSAPoll(fds.data(), static_cast<ULONG>(fds.size()), ms);
}

long long sendSome(socket_t sock, const char* data, size_t size) {
  // Winsock takes an int length, so each call passes at most 1 << 30 bytes. The return value tells
  // the caller how many were sent.
  return ::send(sock, data, static_cast<int>(std::min<size_t>(size, 1 << 30)), 0);
}

long long receive(socket_t sock, char* data, size_t size) {
  return ::recv(sock, data, static_cast<int>(std::min<size_t>(size, 1 << 30)), 0);
}

void hangUp(socket_t sock) {
  ::shutdown(sock, SD_BOTH);
  ::closesocket(sock);
}

}  // namespace sockets
