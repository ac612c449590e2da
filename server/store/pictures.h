#pragma once
// The store's pictures, fetched for the page when it adds store products to
// its list: the page cannot read another site's files itself. A picture is
// taken only from the store's own address, so that the route never becomes a
// way to make this computer fetch anything from anywhere.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "store/client.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

// The largest picture taken, in bytes; a longer one is not read past this.
constexpr size_t pictureMost = 2 * 1024 * 1024;
// The most addresses one "/woo/pictures" request may ask for, so that its
// reply stays a few tens of megabytes.
constexpr size_t picturesAsked = 12;

struct picture {
  std::string type;   // the reply's "Content-Type" without its parameters, e.g. "image/jpeg"
  std::string bytes;
};

// GETs the picture at `address` with no credentials (the store's uploads are
// public) and "Accept: image/*", holding one lane of `c.op`. Fails, in Persian
// naming the address, when it is not on the scheme, host and port of the
// store's address; when a redirect leads off them or goes on beyond the fifth
// (one that stays is followed); when the status is not 2xx; when the body is
// longer than `pictureMost`, did not arrive whole or is not labelled as an
// image; and with the transport's message when no reply came. Nothing is sent
// once `c.op` is stopping.
std::expected<picture, std::string> storePicture(const client& c, const conn& to, std::string_view address);

namespace woo {

// "/woo/pictures" with {"addresses": [...]} (at most `picturesAsked` texts):
// {"pictures": [...]}, one element an address, in their order: {"type",
// "data" (the bytes in base64)}, or {"error"} with `storePicture`'s message.
// The pictures are fetched side by side in the lanes of `c.op`. 400 when the
// body is not such an object or with `load`'s message; `stoppedStatus` when
// the user stopped it.
void pictures(const client& c, const httplib::Request& req, httplib::Response& res);

}  // namespace woo
