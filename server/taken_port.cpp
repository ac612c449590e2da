// The question to the listener on a taken port (taken_port.h), in the guard's own words.
#include "taken_port.h"

#include <httplib.h>

#include "json.h"
#include "launch_guard.h"
#include "start_messages.h"

holder holderOf(const std::string& host, int port, const std::string& token) {
  httplib::Client ask(host, port);
  // A listener that takes the connection and never answers is not ours.
  ask.set_connection_timeout(5);
  ask.set_read_timeout(10);
  auto res = ask.Get(std::string(launch::whoami), {{"Cookie", launch::cookie(port, token)}});
  if (!res) return holder::anotherProgram;
  if (res->status == 204) return holder::mine;
  if (res->status != 403) return holder::anotherProgram;
  auto body = json::read(res->body);
  return body && json::text(*body, "error").value_or("") == launch::refusedText ? holder::anotherUser
                                                                                : holder::anotherProgram;
}

int portTaken(const std::string& host, int port, const std::string& token,
              const std::function<void(const std::string&)>& open, const std::function<void(const std::string&)>& say) {
  switch (holderOf(host, port, token)) {
    case holder::mine:
      open(launch::address(host, port, token));
      return 0;
    case holder::anotherUser:
      say(messages::portHeldByAnotherUser(port));
      return 1;
    case holder::anotherProgram:
      break;
  }
  say(messages::portHeldByAnotherProgram(port));
  return 1;
}
