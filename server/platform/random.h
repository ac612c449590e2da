#pragma once
// Unpredictable bytes from the system's own source, for secrets the program
// makes itself (random_linux.cpp, random_windows.cpp).

#include <cstddef>
#include <expected>
#include <string>

// `count` bytes from the system's cryptographic random source; fails with a
// Persian sentence when the source cannot be used.
std::expected<std::string, std::string> randomBytes(size_t count);
