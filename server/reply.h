#pragma once
// The replies of the "/woo/" routes: one JSON value written by json::write,
// then one newline. A handler returns right after calling one of these.

#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

// The JSON error reply: `status`, Content-Type "application/json; charset=utf-8",
// body {"error": message} and a newline. `message` is a Persian message of the
// program, or a system, network or JSON reader message passed on unchanged.
void errj(httplib::Response& res, int status, const std::string& message);

// Success labelled as JSON: 200, Content-Type "application/json; charset=utf-8".
void okJson(httplib::Response& res, const nlohmann::json& v);

// Success, the same JSON text labelled as plain text: 200, Content-Type
// "text/plain; charset=utf-8". The page parses every reply itself, whatever its label.
void okText(httplib::Response& res, const nlohmann::json& v);

// `errj`, and the connection closes once the reply is out: for a request
// answered before its body was read, so that the unread body is never taken
// for a next request.
void errjClosing(httplib::Response& res, int status, const std::string& message);

// Any non-empty `body` labelled `type`, answered as errjClosing answers: the
// connection closes once the reply is out.
void closing(httplib::Response& res, int status, std::string body, const std::string& type);

// Success, as okText, of a JSON text already written (json::write, json::writeWith).
void okWritten(httplib::Response& res, std::string text);

// Sets a non-empty `body` labelled `type`, sent byte for byte. Every reply
// goes through here: httplib would otherwise compress text for a browser that
// accepts it, at brotli's slowest level, which costs seconds for a large page
// or catalog and gains nothing on a loopback connection. After a large body
// has been sent, the memory of the request is given back to the system.
void uncompressed(httplib::Response& res, std::string body, const std::string& type);
