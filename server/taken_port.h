#pragma once
// A start that finds its port taken asks what answers there whether it is this
// user's own server: only then does the browser go there.

#include <functional>
#include <string>

// Who listens on `port` of `host`, asked through "/whoami" with the cookie of `token`.
enum class holder {
  mine,            // this program, started by this user: it knows the token
  anotherUser,     // this program, refusing the token: another user's
  anotherProgram,  // anything else, or nothing that answers
};
holder holderOf(const std::string& host, int port, const std::string& token);

// What a start does when binding `port` failed: with this user's own server
// there, opens the launch address and returns 0; otherwise shows why through
// `say`, opens nothing and returns 1.
int portTaken(const std::string& host, int port, const std::string& token,
              const std::function<void(const std::string&)>& open, const std::function<void(const std::string&)>& say);
