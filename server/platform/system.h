#pragma once
// What the serving process asks of the operating system, each system its own
// way (system_linux.cpp, system_windows.cpp).

#include <string>

#include <httplib.h>

// Asks the desktop to show `url` in the user's default browser. Returns at
// once: the launcher runs as a child process started with an argument vector
// (never a shell) and is not waited for; a failure to start it is ignored.
void open_browser(const std::string& url);

// Prepares the listening socket before it is bound: binding fails while
// another socket listens on the port (the single-instance guard), yet a
// restart may bind while connections of the last run linger.
void exclusive_port(socket_t sock);

// Hands memory the process has freed back to the system, where the allocator
// would keep it (glibc keeps freed pages of every thread's heap); after a
// large request, so an idle server stays small.
void giveBack();

// Has every block of a megabyte or more (a large body, reply or store page)
// taken from the system on its own and returned as soon as it is freed.
// Left to itself, glibc stops doing so once the first such block is freed, and
// keeps later ones at the top of a thread's heap, which `giveBack` cannot return.
void largeBlocksApart();
