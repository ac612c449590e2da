#pragma once
// The few socket calls the gate (gate.h) and the server's stop make themselves,
// whose names and types differ between the systems: waiting on sockets, moving
// bytes, hanging up, knocking.

#include <string>
#include <vector>

#include <httplib.h>  // socket_t

// The system's own names for the rest: pollfd and its events, addresses.
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#endif

namespace sockets {

// Waits up to `ms` for `events` on one socket; above 0 when they came.
int waitFor(socket_t sock, short events, int ms);
// Waits up to `ms` for any of `fds`; above 0 when something came.
int pollAll(std::vector<pollfd>& fds, int ms);
// Below 0 on failure; a peer gone away is no signal to die of.
long long sendSome(socket_t sock, const char* data, size_t size);
long long receive(socket_t sock, char* data, size_t size);
// The address and port of a socket's end: the peer's or its own; empty and 0 when unknown.
void address(socket_t sock, bool peer, std::string& ip, int& port);
// Ends both directions, then closes.
void hangUp(socket_t sock);
// Opens a connection to 127.0.0.1:`port` and drops it at once: wakes a thread
// that waits for connections on that port, however long it would wait.
void knock(int port);

}  // namespace sockets
