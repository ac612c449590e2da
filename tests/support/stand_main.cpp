// wcstand-server: the WooCommerce stand-in as a process, for the browser tests.
//
//   wcstand-server [--port N] [--host H] [--key K] [--secret S] [--permissions read|write|read_write]
//                  [--data catalog.json] [--cert cert.pem --private-key key.pem]
//
// Prints the port it listens on, alone on a line, once it is ready, and serves until SIGINT or
// SIGTERM. The catalog file is a JSON array of products (see readCatalog in store.h). Tests steer
// it through the control routes under "/__stand/":
//
//   GET    /__stand/items               every product and variation as the REST API answers them
//   GET    /__stand/items/<id>          one of them (404 when unknown)
//   PUT    /__stand/catalog             replace the catalog (body: as --data)
//   POST   /__stand/products            add one product (body: one element of --data)
//   PUT    /__stand/uploads/<file>      a picture served at /wp-content/uploads/<file> (body: its bytes,
//                                       labelled by the request's Content-Type)
//   POST   /__stand/faults              add a fault or an array of faults:
//                                       {"method", "path", "page", "times", "status", "body",
//                                        "content_type", "headers", "ignore_page", "no_total_pages",
//                                        "ignore_fields", "item" (refuse writing this id), "cut" (cut the reply),
//                                        "batch_partial" (N: a batch applies its first N items, then
//                                        answers 500 as WordPress does when PHP runs out of time)}
//   POST   /__stand/delay               every REST answer leaves late: {"ms": N}
//   DELETE /__stand/faults              remove every fault
//   POST   /__stand/no-batch            remove the batch routes (404 rest_no_route)
//   POST   /__stand/permissions         the key's permission: {"permissions": "read"}
//   POST   /__stand/hold                hold matching requests: {"method", "path", "page"}, all by default
//   GET    /__stand/held?count=N        wait (10 s at most) until N requests are held; {"held": n}
//   POST   /__stand/release             let held requests go on
//   GET    /__stand/log                 every REST request received: {"method", "path", "query",
//                                       "params", "headers" (names in lower case), "body", "status"}
//   DELETE /__stand/log                 forget them

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "stand.h"

namespace {

int fail(const std::string& why) {
  std::cerr << "wcstand-server: " << why << "\n";
  return 1;
}

int usage(const std::string& why) {
  fail(why);
  std::cerr << "usage: wcstand-server [--port N] [--host H] [--key K] [--secret S] [--permissions P]\n"
            << "                      [--data catalog.json] [--cert cert.pem --private-key key.pem]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> args;
  for (int i = 1; i < argc; i += 2) {
    std::string name = argv[i];
    if (!name.starts_with("--") || i + 1 >= argc) return usage("expected --option value, found " + name);
    args[name.substr(2)] = argv[i + 1];
  }
  wcstand::Options options;
  std::map<std::string, std::string*> texts = {{"host", &options.host},     {"key", &options.key},
                                               {"secret", &options.secret}, {"permissions", &options.permissions},
                                               {"cert", &options.cert},     {"private-key", &options.privateKey}};
  std::string data;
  for (const auto& [name, value] : args) {
    if (auto t = texts.find(name); t != texts.end())
      *t->second = value;
    else if (name == "port")
      options.port = std::atoi(value.c_str());
    else if (name == "data")
      data = value;
    else
      return usage("unknown option --" + name);
  }

  wcstand::Stand stand(options);
  if (!data.empty()) {
    std::ifstream file(data);
    auto doc = nlohmann::json::parse(file, nullptr, false);
    if (!file || doc.is_discarded()) return fail("cannot read " + data + " as JSON");
    auto products = wcstand::readCatalog(doc);
    if (!products) return fail(data + ": " + products.error());
    for (auto& p : *products) stand.add(std::move(p));
  }

  // Block the stop signals before the server's threads start, so that only sigwait sees them.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);

  auto port = stand.start();
  if (!port) return fail(port.error());
  std::cout << *port << std::endl;
  int signal = 0;
  sigwait(&stops, &signal);
  stand.stop();
  return 0;
}
