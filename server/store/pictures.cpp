// Fetching the store's pictures (pictures.h): from the store's own origin only, without its
// credentials, a few at a time, none longer than the page will ever shrink.
#include "store/pictures.h"

#include <vector>

#include "ascii.h"
#include "base64.h"
#include "connection_route.h"
#include "json.h"
#include "origin.h"
#include "reply.h"
#include "store/parallel.h"
#include "unicode.h"

namespace {

constexpr int redirectsFollowed = 5;

// The media type of a "Content-Type" value, in lower case, without its parameters.
std::string mediaType(std::string_view value) {
  return ascii::lower(unicode::trim(value.substr(0, value.find(';'))));
}

// `address` shortened for a message, so that a long one never fills the page.
std::string named(std::string_view address) {
  constexpr size_t longest = 200;
  return address.size() <= longest ? std::string(address) : std::string(address.substr(0, longest)) + "…";
}

std::expected<picture, std::string> read(const http::reply& r, std::string_view address) {
  if (r.cut == http::cut::cap) return std::unexpected("عکس از ۲ مگابایت بزرگ‌تر است: " + named(address));
  if (auto cut = incomplete(r)) return std::unexpected(*cut + ": " + named(address));
  if (r.status < 200 || r.status > 299)
    return std::unexpected("فروشگاه عکس را نداد (HTTP " + std::to_string(r.status) + "): " + named(address));
  std::string type = mediaType(http::header(r.headers, "Content-Type"));
  if (!type.starts_with("image/"))
    return std::unexpected("پاسخ فروشگاه عکس نبود (" + (type.empty() ? std::string("بی‌نوع") : type) +
                           "): " + named(address));
  return picture{std::move(type), r.body};
}

// The posted addresses; why the body is not {"addresses": [texts]} of at most `picturesAsked`.
std::expected<std::vector<std::string>, std::string> addressesOf(std::string_view body) {
  auto doc = json::read(body);
  if (!doc) return std::unexpected(doc.error());
  auto list = doc->is_object() ? doc->find("addresses") : doc->end();
  if (!doc->is_object() || list == doc->end() || !list->is_array())
    return std::unexpected(std::string("json: expected {\"addresses\": [...]}"));
  if (list->size() > picturesAsked)
    return std::unexpected("عکس‌ها در هر درخواست تا " + unicode::persianNumber(static_cast<long long>(picturesAsked)) + " عکس گرفته می‌شوند.");
  std::vector<std::string> out;
  for (const auto& address : *list) {
    if (!address.is_string()) return std::unexpected(std::string("json: an address is not a text"));
    out.push_back(address.get<std::string>());
  }
  return out;
}

}  // namespace

std::expected<picture, std::string> storePicture(const client& c, const conn& to, std::string_view address) {
  const origin store = originOf(to.url);
  if (originOf(address) != store || (store.scheme != "http" && store.scheme != "https"))
    return std::unexpected("نشانی عکس بیرون از فروشگاه است: " + named(address));
  lane held(*c.op);
  // No credentials: the store's uploads are public, and its key is never sent where it is not needed.
  http::request r{.method = "GET",
                  .url = std::string(address),
                  .user = "",
                  .password = "",
                  .accept = "image/*",
                  .body = std::nullopt,
                  .timeout = c.timeout,
                  .cap = pictureMost};
  for (int followed = 0;; ++followed) {
    if (c.op->stopping()) return std::unexpected(std::string(stoppedRead));
    auto got = c.send(r);
    if (!got) return std::unexpected("عکس گرفته نشد (" + got.error() + "): " + named(r.url));
    if (got->status < 300 || got->status > 399 || got->location.empty()) return read(*got, r.url);
    if (originOf(got->location) != store)
      return std::unexpected("فروشگاه عکس را به نشانی دیگری فرستاد: " + named(got->location));
    if (followed == redirectsFollowed)
      return std::unexpected("فروشگاه عکس را بیش از " + unicode::persianNumber(redirectsFollowed) +
                             " بار پیاپی هدایت کرد: " + named(address));
    r.url = got->location;
  }
}

namespace woo {

void pictures(const client& c, const httplib::Request& req, httplib::Response& res) {
  auto addresses = addressesOf(req.body);
  if (!addresses) return errj(res, 400, addresses.error());
  auto to = connection(res);
  if (!to) return;
  std::vector<nlohmann::json> got(addresses->size());
  each(got.size(), c.parallel, [&](size_t i) {
    auto taken = storePicture(c, *to, (*addresses)[i]);
    got[i] = taken ? nlohmann::json{{"type", taken->type}, {"data", base64::encode(taken->bytes)}}
                   : nlohmann::json{{"error", hidingCredentials(taken.error(), *to)}};
  });
  if (answerStop(*c.op, res)) return;
  okText(res, {{"pictures", std::move(got)}});
}

}  // namespace woo
