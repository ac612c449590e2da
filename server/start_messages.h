#pragma once
// What the user is told when the program cannot start (shown through
// platform/message.h). Each names the cause and what the user can do.

#include <string>

namespace messages {

// The port is held by a program that is not this one.
std::string portHeldByAnotherProgram(int port);

// The port is held by this program, started by another user of the computer.
std::string portHeldByAnotherUser(int port);

// The launch token could not be read or written; `why` is the system's "<path>: <message>".
std::string noToken(const std::string& why);

}  // namespace messages
