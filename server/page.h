#pragma once
#include <string_view>

// The bytes of index.html, compiled into the executable at build time;
// the page is never read from disk.
std::string_view page();
