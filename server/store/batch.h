#pragma once
// Writing many store items in WooCommerce's batch requests: POST
// "<collection>/batch" with {"update": [...]} or {"create": [...]}, at most 100
// items a request, each item keeping its own outcome from the reply. Writes
// are made once: a batch whose reply never came is read back, never resent.
// No outcome's reason carries the credentials (`hidingCredentials`).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "store/client.h"
#include "store/fresh_read.h"

namespace batch {

// One item to write: where, and the store fields to send.
struct write {
  ref at;                 // for a new product, id 0 and parent 0
  nlohmann::json fields;  // {"regular_price", ...}; the id is added for an update
};

// What became of one write.
struct outcome {
  bool ok = false;
  std::string error;  // why not, in Persian, with the store's own words as they came
  std::string code;   // the store's error code for this item alone, when it gave one
  std::int64_t id = 0;  // the item written (a new product's id once created)
  nlohmann::json item;  // the store's object of it, as the reply held it; null when none
};

// Between requests: `written` learns of each `more` items that got an outcome,
// and `stopped` ends the run before the next request when it answers true;
// the items never sent then fail with "پیش از ارسال متوقف شد".
struct hooks {
  std::function<void(size_t more)> written = [](size_t) {};
  std::function<bool()> stopped = [] { return false; };
};

// The hooks that count into the client's operation and stop with it, after
// telling it that `count` items are to be written.
hooks of(const client& c, size_t count);

// Updates the items, one batch per collection and hundred items, outcomes in
// item order. After the first batch, up to `c.parallel` batches are in flight
// at once, each in a lane of `c.op`; a 429, a 503 or a request that failed on
// the way narrows the rest to one lane. An item is done only when the reply lists it under "update" in
// its place with its id; a listed {"id", "error": {"code", "message"}} fails it
// with "فروشگاه این کالا را نپذیرفت: <message> (<code>)". A client error with
// a WordPress error code fails the batch's items with "HTTP <status>: " and the
// error's code and message as JSON. A store that answers 404 "rest_no_route"
// has no batch routes: from then on each item goes alone as PUT
// "<collection>/<id>". Any other batch without a whole answer (no reply, a cut
// one, a 2xx that is not the batch's answer, a server error, which may come
// after the store saved part of the batch) has its items read back: an item
// that holds the prices sent is done, its outcome's object the store's values
// as read; one that does not, or cannot be read, fails with a message saying
// so, ending with the store's error ("پاسخ فروشگاه: HTTP <status>...") when
// there was one.
std::vector<outcome> update(const client& c, const conn& to, const std::vector<write>& items, const hooks& h = {});

// Creates products, in "create" batches of "products" side by side as update
// sends them (or alone as POST "products" without batch routes). A new product is done when its place in
// the reply holds a positive id. A batch whose reply never came is not read
// back (new products have no id to ask for): its items fail with a message
// asking the user to look in the store before trying again.
std::vector<outcome> create(const client& c, const conn& to, const std::vector<write>& items, const hooks& h = {});

// Deletes products for good, one DELETE "products/<id>?force=true" each: a
// product in the trash keeps its SKU from being used again. Done when the
// store answers 2xx with the product's id.
std::vector<outcome> erase(const client& c, const conn& to, const std::vector<std::int64_t>& ids, const hooks& h = {});

}  // namespace batch
