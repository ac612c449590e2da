// `each` (parallel.h) on plain threads that take the next task from one counter.
#include "store/parallel.h"

#include <atomic>
#include <thread>
#include <vector>

void each(size_t count, int width, const std::function<void(size_t)>& task) {
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next++) < count;) task(i);
  };
  std::vector<std::thread> helpers;
  for (int t = 1; t < width && static_cast<size_t>(t) < count; ++t) helpers.emplace_back(work);
  work();
  for (auto& h : helpers) h.join();
}
