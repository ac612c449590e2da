#pragma once
// The connection record (connection.h) as the page and the store routes meet
// it: "/woo/config" shows and saves it, and each store route loads it or
// answers why it cannot. Each handler answers its request whole.

#include <optional>

#include "connection.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace woo {

// The connection settings for a store route; when they cannot be loaded,
// answers 400 with `load`'s message and gives nothing.
std::optional<conn> connection(httplib::Response& res);

// The "/woo/config" route. GET answers {"configured","key","url"} and never
// the secret in any form; any other method reads {"url","key","secret"} from
// the body (a missing key counts as empty) and saves them through `savePosted`
// (this server's port being the one the request came in on), answering
// {"ok":true}; 400 with the JSON reader's message when the body is not that
// object, null included, or with `savePosted`'s refusal (the file untouched);
// 500 with the system's message when the file cannot be written.
void config(const httplib::Request& req, httplib::Response& res);

}  // namespace woo
