#pragma once
// The bytes of index.html, compiled into the executable at build time;
// the page is never read from disk.

#include <string_view>

std::string_view page();
