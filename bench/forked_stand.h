#pragma once
// Benchmark helpers: a stand-in store in a child process, so that the
// benchmark process's CPU time and memory are the server's alone, and the
// catalog the benchmarks scan.

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "connection.h"
#include "launch_token.h"
#include "stand.h"

// 20,000 site items: 8,000 simple products and 2,000 variable products with
// five variations each, every one with its own SKU.
inline void seedCatalog(wcstand::Stand& s) {
  for (int i = 0; i < 10'000; ++i) {
    const std::string n = std::to_string(i);
    wcstand::Product p{.name = "کالای " + n, .sku = "SKU-" + n, .regular_price = "125000"};
    if (i % 5 == 0) {
      p.type = "variable";
      for (int v = 0; v < 5; ++v)
        p.variations.push_back({.name = "", .sku = "SKU-" + n + "-" + std::to_string(v), .regular_price = "99000"});
    }
    s.add(std::move(p));
  }
}

class forked_stand {
 public:
  // Forks before the benchmark starts any thread. The child seeds its stand-in
  // with `seed`, serves it and reports the port; it ends with this object.
  explicit forked_stand(const std::function<void(wcstand::Stand&)>& seed) {
    int fds[2];
    if (pipe(fds) != 0) die("pipe");
    child_ = fork();
    if (child_ < 0) die("fork");
    if (child_ == 0) {
      close(fds[0]);
      wcstand::Stand s;
      seed(s);
      auto port = s.start();
      int value = port ? *port : -1;
      if (write(fds[1], &value, sizeof value) != sizeof value) _exit(1);
      pause();  // until SIGTERM
      _exit(0);
    }
    close(fds[1]);
    int port = -1;
    if (read(fds[0], &port, sizeof port) != sizeof port || port <= 0) die("the stand-in did not start");
    close(fds[0]);
    url_ = "http://127.0.0.1:" + std::to_string(port);
  }
  ~forked_stand() {
    kill(child_, SIGTERM);
    waitpid(child_, nullptr, 0);
  }
  forked_stand(const forked_stand&) = delete;
  forked_stand& operator=(const forked_stand&) = delete;

  const std::string& url() const { return url_; }

 private:
  [[noreturn]] static void die(const char* why) {
    std::perror(why);
    std::exit(1);
  }

  pid_t child_ = -1;
  std::string url_;
};

// Settings pointing at `url`, kept in a throwaway folder instead of the user's.
class bench_settings {
 public:
  explicit bench_settings(const std::string& url) {
    std::string pattern = (std::filesystem::temp_directory_path() / "sarvel-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::exit(1);
    home_ = pattern;
    setenv("APPDATA", pattern.c_str(), 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");  // the secret sealed in the file, not in a keyring
    if (!save({url, "ck_test", "cs_test"})) std::exit(1);
  }
  ~bench_settings() { std::filesystem::remove_all(home_); }

  // The launch token in the throwaway folder, made there as a start makes it.
  std::string token() const {
    auto made = launch::userToken();
    if (!made) std::exit(1);
    return *made;
  }

 private:
  std::filesystem::path home_;
};

// CPU time of this process (user and system) in seconds.
inline double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(u.ru_utime) + seconds(u.ru_stime);
}

// Peak resident memory of this process in MiB.
inline double peakMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

inline double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
