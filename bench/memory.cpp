// Memory of the server for a 4 MB body posted to "/woo/match", flat
// ({"products":[{},{},…]}) and of products as the page posts them: how far the
// process's peak resident memory grows while it is answered, and how much of
// the growth is still held once the reply is in. Each body is sent from one
// buffer over a raw socket, so that the growth is the server's alone. Prints
// one line a body.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

#include "app.h"
#include "forked_stand.h"
#include "launch_guard.h"

namespace {

// A "Vm..." line of /proc/self/status, in MiB.
double statusMiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(field + ":")) return std::stod(line.substr(field.size() + 1)) / 1024.0;
  return 0;
}

// Sends `head` and `body` on a new connection to `port` and reads the reply to its end; gives the status.
int post(int port, const std::string& head, const std::string& body) {
  int sock = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return -1;
  for (const std::string* part : {&head, &body})
    for (size_t sent = 0; sent < part->size();) {
      auto n = send(sock, part->data() + sent, part->size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
  std::string reply;
  char buffer[65536];
  for (ssize_t n; (n = recv(sock, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, static_cast<size_t>(n));
  close(sock);
  return reply.size() > 12 ? std::atoi(reply.c_str() + 9) : -1;
}

}  // namespace

int main() {
  forked_stand store([](wcstand::Stand& s) {
    for (int i = 0; i < 100; ++i) s.add({.name = "کالا " + std::to_string(i), .sku = "S" + std::to_string(i)});
  });
  bench_settings settings(store.url());
  options o;
  o.port = 0;
  o.open = [](const std::string&) {};
  o.token = settings.token();
  app server(std::move(o));
  if (!server.bind()) return 1;
  std::thread serving([&] { server.run(); });
  while (!server.running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  auto head = [&](size_t length) {
    return "POST /woo/match HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) + "\r\nCookie: " +
           launch::cookie(server.port(), settings.token()) +
           "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " + std::to_string(length) +
           "\r\n\r\n";
  };
  const std::string warm = R"({"products":[]})";
  post(server.port(), head(warm.size()), warm);  // the threads, the catalog and the page's first costs

  // Nothing at all, and what the page posts for a product.
  const std::string product = R"({"id":1234,"sku":"SKU-1234","name":"کالای نمونه ۱۲۳۴","price":1250000,)"
                              R"("sitePrice":1250000,"discountPrice":0,"wholesalePrice":0,"consumerPrice":0,)"
                              R"("status":"موجود","stock":1})";
  for (const auto& [what, item] : {std::pair{"empty products", std::string("{}")}, std::pair{"page's products", product}}) {
    std::string body = "{\"products\":[" + item;
    size_t count = 1;
    for (; body.size() + item.size() + 3 < (4u << 20); ++count) body += "," + item;
    body += "]}";
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    const double before = statusMiB("VmRSS");
    const int status = post(server.port(), head(body.size()), body);
    const double peak = statusMiB("VmHWM");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the server gives back after the reply has gone
    const double after = statusMiB("VmRSS");
    const double mb = double(body.size()) / (1 << 20);
    std::printf("memory: %.1f MB of %zu %s to /woo/match answered %d: peak %+.0f MB (%.1f times the body), %+.0f MB "
                "still held after the reply\n",
                mb, count, what, status, peak - before, (peak - before) / mb, after - before);
  }
  server.stop();
  serving.join();
  return 0;
}
