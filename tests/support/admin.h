#pragma once
// The stand-in's control routes under "/__stand/", for tests that drive it from another process
// (the browser tests start wcstand-server). They only call `Stand`'s public API.

namespace httplib {
class Server;
}

namespace wcstand {

class Stand;

// Adds the control routes to `server`; they answer JSON and need no credentials.
void mountAdmin(httplib::Server& server, Stand& stand);

}  // namespace wcstand
