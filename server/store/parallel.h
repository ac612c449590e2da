#pragma once
// Work side by side on a few threads of its own, portable to every system the
// server runs on.

#include <cstddef>
#include <functional>

// Calls `task(0)` to `task(count - 1)`, each once, on at most `width` threads
// (the caller's among them), and returns when every call has returned.
void each(size_t count, int width, const std::function<void(size_t)>& task);
