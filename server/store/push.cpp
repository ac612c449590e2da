// The writing routes of push.h: the posted items read strictly, the check before writing,
// the batches, and the push record kept for undo.
#include "store/push.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "connection_route.h"
#include "json.h"
#include "reply.h"
#include "unicode.h"
#include "store/batch.h"
#include "store/fresh_read.h"
#include "store/push_record.h"

namespace {

struct item {
  std::int64_t wooId = 0, parentId = 0, regularPrice = 0, salePrice = 0;
  std::string kind, sku, name, stockStatus;
  std::optional<std::string> shownRegular, shownSale, shownStock;  // the store's values as the review showed them
  bool keepSale = false;  // without a sale price of its own, the item leaves the store's sale as it is
};

// A text field that may be left out: nothing when missing or null.
std::expected<std::optional<std::string>, std::string> optionalText(const nlohmann::json& j, std::string_view key) {
  if (!j.is_object() || !j.contains(key) || j[std::string(key)].is_null()) return std::nullopt;
  auto v = json::text(j, key);
  if (!v) return std::unexpected(v.error());
  return *v;
}

// Reads one item's fields; `ids` for an update item, which carries the store ids, kind and shown values.
std::expected<item, std::string> readItem(const nlohmann::json& j, bool ids) {
  item it;
  std::vector<std::pair<const char*, std::int64_t*>> integers = {{"regular_price", &it.regularPrice},
                                                                  {"sale_price", &it.salePrice}};
  std::vector<std::pair<const char*, std::string*>> texts = {
      {"sku", &it.sku}, {"name", &it.name}, {"stock_status", &it.stockStatus}};
  if (ids) {
    integers.insert(integers.end(), {{"woo_id", &it.wooId}, {"parent_id", &it.parentId}});
    texts.emplace_back("kind", &it.kind);
  }
  for (auto [key, field] : integers) {
    auto v = json::integer(j, key);
    if (!v) return std::unexpected(v.error());
    *field = *v;
  }
  for (auto [key, field] : texts) {
    auto v = json::text(j, key);
    if (!v) return std::unexpected(v.error());
    *field = std::move(*v);
  }
  if (!ids) return it;
  for (auto [key, field] : {std::pair{"site_regular_price", &it.shownRegular}, std::pair{"site_sale_price", &it.shownSale},
                            std::pair{"site_stock_status", &it.shownStock}}) {
    auto v = optionalText(j, key);
    if (!v) return std::unexpected(v.error());
    *field = std::move(*v);
  }
  if (j.contains("keep_sale")) {
    if (!j["keep_sale"].is_boolean())
      return std::unexpected("json: \"keep_sale\" must be true or false, not " + json::kind(j["keep_sale"]));
    it.keepSale = j["keep_sale"].get<bool>();
  }
  return it;
}

// Every item of the body, read one at a time, or the first reason one cannot
// be read; `label` opens the refusal of more than `mostWritten`.
std::expected<std::vector<item>, std::string> readItems(std::string_view body, bool ids, std::string_view label) {
  if (const size_t count = json::elements(body, "items"); count > mostWritten)
    return std::unexpected(std::string(label) + ": " + unicode::persianNumber(static_cast<long long>(count)) +
                           " کالا فرستاده شد؛ در هر بار تا " +
                           unicode::persianNumber(static_cast<long long>(mostWritten)) + " کالا نوشته می‌شود.");
  static const std::vector<std::string> fields = {"woo_id",  "parent_id", "kind",         "sku",
                                                  "name",    "regular_price", "sale_price", "stock_status",
                                                  "site_regular_price", "site_sale_price", "site_stock_status",
                                                  "keep_sale"};
  std::vector<item> items;
  auto doc = json::readEach(body, "items", fields, [&](const nlohmann::json& j) -> std::optional<std::string> {
    auto it = readItem(j, ids);
    if (!it) return it.error();
    items.push_back(std::move(*it));
    return std::nullopt;
  });
  if (!doc) return std::unexpected(doc.error());
  if (auto list = json::list(*doc, "items"); !list) return std::unexpected(list.error());
  return items;
}

bool onSale(const item& it) { return it.salePrice > 0 && it.salePrice < it.regularPrice; }

ref refOf(const item& it) { return {it.wooId, it.kind == "variation" && it.parentId > 0 ? it.parentId : 0}; }

nlohmann::json updateFields(const item& it) {
  nlohmann::json fields = {{"regular_price", std::to_string(it.regularPrice)}, {"stock_status", it.stockStatus}};
  if (onSale(it))
    fields["sale_price"] = std::to_string(it.salePrice);
  else if (!it.keepSale)
    fields["sale_price"] = "";  // the list sells at its regular price: a sale the store had ends
  return fields;
}

nlohmann::json draftFields(const item& it) {
  nlohmann::json body = {{"name", it.name},
                         {"sku", it.sku},
                         {"status", "draft"},
                         {"regular_price", std::to_string(it.regularPrice)},
                         {"stock_status", it.stockStatus}};
  if (onSale(it)) body["sale_price"] = std::to_string(it.salePrice);
  return body;
}

// What the review showed of the store's values; a value the page did not send is taken as the store's own.
held shown(const item& it, const held& now) {
  return {it.shownRegular.value_or(now.regular_price), it.shownSale.value_or(now.sale_price),
          it.shownStock.value_or(now.stock_status), now.status};
}

// Why an update item is not sent, before the store is asked anything.
std::optional<std::string> badId(const item& it) {
  if (it.wooId == 0) return "WooCommerce ID صفر است";
  if (it.wooId < 0) return "WooCommerce ID نامعتبر است: " + std::to_string(it.wooId);
  return std::nullopt;
}

std::int64_t nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// One item's result for the page.
nlohmann::json result(const item& it, const std::optional<std::string>& error, bool changed = false) {
  nlohmann::json r = {{"ok", !error}, {"sku", it.sku}};
  if (error) r["error"] = *error;
  if (changed) r["changed"] = true;
  return r;
}

// The reply of either route: each result, the counts, and why the push could not be kept for undo.
void answer(httplib::Response& res, nlohmann::json details, const std::optional<std::string>& unkept) {
  long long failed = 0, changed = 0;
  for (const auto& d : details) {
    if (!d["ok"].get<bool>()) ++failed;
    if (d.contains("changed")) ++changed;
  }
  const long long success = static_cast<long long>(details.size()) - failed;
  nlohmann::json reply = {{"details", std::move(details)}, {"failed", failed}, {"success", success}};
  if (changed) reply["changed"] = changed;
  if (unkept) reply["undo_error"] = "بازگرداندن این به‌روزرسانی ممکن نخواهد بود: " + *unkept;
  okText(res, reply);
}

// The largest product id the store lists, 0 when it lists none: every product
// made after this read has a larger one, since the store numbers new posts
// upwards. One attempt: a store that cannot say leaves the drafts to be made,
// though none of them can be known for the app's own.
std::optional<std::int64_t> largestId(const client& c, const conn& to) {
  const query q = {{"_fields", "id"}, {"order", "desc"}, {"orderby", "id"}, {"per_page", "1"}};
  auto got = req(c, to, "GET", q, "products");
  if (!got || got->status < 200 || got->status > 299 || incomplete(*got)) return std::nullopt;
  auto page = parseArray(got->body, "", {"id"});
  if (!page) return std::nullopt;
  std::int64_t most = 0;
  for (const auto& p : *page)
    if (auto id = p.find("id"); id != p.end() && id->is_number_integer()) most = std::max(most, id->get<std::int64_t>());
  return most;
}

// Whether the store's object of a new product shows the draft asked for: made
// after the store listed `largest`, in the draft status, with the SKU and name
// sent. Anything else (an id the store had before, another product) is not the
// app's to take back.
bool madeAsAsked(const batch::outcome& o, const item& asked, std::int64_t largest) {
  auto text = [&o](const char* key) {
    auto v = o.item.is_object() ? o.item.find(key) : o.item.end();
    return v != o.item.end() && v->is_string() ? std::optional(v->get<std::string>()) : std::nullopt;
  };
  return o.id > largest && text("status") == "draft" && text("sku") == asked.sku && text("name") == asked.name;
}

// Why the store refused to create a draft whose SKU a product in its trash still holds (the store
// keeps a trashed product's SKU taken), naming that product; nothing for any other refusal or
// when the trash holds no such product.
std::optional<std::string> heldByTrash(const client& c, const conn& to, const batch::outcome& o, const item& asked) {
  if (o.code != "woocommerce_rest_product_not_created" && o.code != "product_invalid_sku") return std::nullopt;
  auto got = req(c, to, "GET", {{"_fields", "id,name,status"}, {"sku", asked.sku}, {"status", "trash"}}, "products");
  if (!got || got->status < 200 || got->status > 299 || incomplete(*got)) return std::nullopt;
  auto found = parseArray(got->body, "", {"id", "name", "status"});
  if (!found) return std::nullopt;
  auto trashed = std::find_if(found->begin(), found->end(),
                              [](const nlohmann::json& p) { return p.contains("status") && p["status"] == "trash"; });
  if (trashed == found->end()) return std::nullopt;
  const std::string name = trashed->contains("name") && (*trashed)["name"].is_string() ? (*trashed)["name"].get<std::string>() : "";
  const std::string id = trashed->contains("id") ? json::write((*trashed)["id"]) : "?";
  return "کالای «" + name + "» (شناسه " + id +
         ") با همین SKU در زباله‌دان فروشگاه است و SKU را برای خود نگه داشته است؛ آن را در فروشگاه برای همیشه حذف یا "
         "بازیابی کنید و دوباره تلاش کنید.";
}

// Whether two store amounts are one: the store may write an amount its own way ("100.00").
bool sameAmount(const std::string& a, const std::string& b) {
  if (a == b) return true;
  char* endA = nullptr;
  char* endB = nullptr;
  const double x = std::strtod(a.c_str(), &endA);
  const double y = std::strtod(b.c_str(), &endB);
  return !a.empty() && !b.empty() && *endA == '\0' && *endB == '\0' && x == y;
}

// Why the store's object after an update does not hold everything sent, in Persian; nullopt when
// it does. A store confirms an item it took only in part: a stock status sent to a product that
// manages its stock by quantity is ignored, and a plugin may put a price back.
std::optional<std::string> untaken(const nlohmann::json& sent, const nlohmann::json& reply) {
  const held got = heldOf(reply);
  held asked = got;
  // Only what the reply shows is compared: a field it leaves out says nothing.
  auto both = [&](const char* key) { return sent.contains(key) && reply.contains(key); };
  for (auto [key, field] : {std::pair{"regular_price", &asked.regular_price}, std::pair{"sale_price", &asked.sale_price}})
    if (both(key) && !sameAmount(sent[key].get<std::string>(), *field)) *field = sent[key];
  std::string why;
  if (both("stock_status") && sent["stock_status"] != got.stock_status) {
    const auto managed = reply.find("manage_stock");
    if (managed != reply.end() && (*managed == true || *managed == "parent"))
      why = "موجودی این کالا در فروشگاه با تعداد مدیریت می‌شود؛ وضعیت موجودی تغییر نکرد";
    else
      asked.stock_status = sent["stock_status"];
  }
  const std::string diff = differences(got, asked, "فرستاده‌شده");
  if (!diff.empty()) why += (why.empty() ? "" : "؛ ") + diff;
  if (why.empty()) return std::nullopt;
  return "فروشگاه این تغییر را کامل نگرفت: " + why;
}

// What both writing routes start from, held until they answer.
struct writing {
  std::vector<item> items;
  std::unique_lock<std::mutex> turn;
  conn to;
};

// The posted items read, the write turn taken and the connection loaded; nothing once `res` has
// been answered with why not.
std::optional<writing> startWriting(const client& c, const httplib::Request& req, httplib::Response& res, bool ids,
                                    std::string_view label) {
  auto items = readItems(req.body, ids, label);
  if (!items) {
    errj(res, 400, items.error());
    return std::nullopt;
  }
  auto turn = writeTurn(c, res, label);
  if (!turn) return std::nullopt;
  auto to = woo::connection(res);
  if (!to) return std::nullopt;
  return writing{std::move(*items), std::move(*turn), std::move(*to)};
}

// Keeps what was written as the last push, when anything was.
std::optional<std::string> keep(push_record p) {
  if (p.items.empty()) return std::nullopt;
  p.time = nowSeconds();
  auto saved = saveLastPush(p);
  return saved ? std::nullopt : std::optional(saved.error());
}

}  // namespace

std::optional<std::unique_lock<std::mutex>> writeTurn(const client& c, httplib::Response& res, std::string_view label) {
  std::unique_lock turn(*c.writing, std::try_to_lock);
  if (turn) return turn;
  errj(res, 409, std::string(label) + ": نوشتن دیگری در فروشگاه در جریان است؛ پس از پایان آن دوباره تلاش کنید.");
  return std::nullopt;
}

namespace woo {

void update(const client& c, const httplib::Request& req, httplib::Response& res) {
  auto w = startWriting(c, req, res, true, "به‌روزرسانی قیمت و موجودی");
  if (!w) return;
  const std::vector<item>& items = w->items;
  const conn& to = w->to;
  c.last->forget();  // the store is about to change: the next match reads it again
  std::vector<ref> refs;
  for (const auto& it : items)
    if (!badId(it)) refs.push_back(refOf(it));
  auto now = refs.empty() ? std::map<std::int64_t, held>() : lookup(c, to, refs);
  if (!now) return errj(res, 502, now.error());

  nlohmann::json details = nlohmann::json::array();
  std::vector<batch::write> writes;
  std::vector<size_t> whose;
  for (size_t i = 0; i < items.size(); ++i) {
    const item& it = items[i];
    details.push_back(result(it, std::nullopt));
    if (auto bad = badId(it)) {
      details[i] = result(it, bad);
      continue;
    }
    auto found = now->find(it.wooId);
    if (found == now->end()) {
      details[i] = result(it, "این کالا در فروشگاه پیدا نشد (شاید حذف شده است)؛ چیزی نوشته نشد.");
      continue;
    }
    if (auto diff = differences(found->second, shown(it, found->second), "در بازبینی"); !diff.empty()) {
      details[i] = result(it, hidingCredentials("پس از تطبیق در فروشگاه تغییر کرده است و نوشته نشد: " + diff, to), true);
      continue;
    }
    writes.push_back({refOf(it), updateFields(it)});
    whose.push_back(i);
  }

  auto outcomes = batch::update(c, to, writes, batch::of(c, writes.size()));
  push_record done;
  done.kind = "update";
  done.url = to.url;
  for (size_t k = 0; k < outcomes.size(); ++k) {
    const item& it = items[whose[k]];
    if (!outcomes[k].ok) {
      details[whose[k]] = result(it, outcomes[k].error);
      continue;
    }
    const held& before = now->at(it.wooId);
    held after = heldOf(writes[k].fields);
    after.status = before.status;
    if (!writes[k].fields.contains("sale_price")) after.sale_price = before.sale_price;  // a sale kept
    if (outcomes[k].item.is_object()) {
      if (auto why = untaken(writes[k].fields, outcomes[k].item)) {
        // Reported not done; what the store did take is still kept for undo, as it holds it.
        details[whose[k]] = result(it, *why);
        after = heldOf(outcomes[k].item);
        after.status = before.status;
        if (after != before) done.items.push_back({writes[k].at, it.sku, it.name, before, after});
        continue;
      }
    }
    done.items.push_back({writes[k].at, it.sku, it.name, before, after});
  }
  answer(res, std::move(details), keep(std::move(done)));
}

void drafts(const client& c, const httplib::Request& req, httplib::Response& res) {
  auto w = startWriting(c, req, res, false, "ساخت پیش‌نویس");
  if (!w) return;
  const std::vector<item>& items = w->items;
  const conn& to = w->to;
  const auto largest = items.empty() ? std::optional<std::int64_t>(0) : largestId(c, to);
  std::vector<batch::write> writes;
  for (const auto& it : items) writes.push_back({{}, draftFields(it)});
  auto outcomes = batch::create(c, to, writes, batch::of(c, writes.size()));
  nlohmann::json details = nlohmann::json::array();
  push_record done;
  done.kind = "drafts";
  done.url = to.url;
  std::vector<nlohmann::json> created;
  bool unseen = false;  // the store answered for a draft with something else
  for (size_t i = 0; i < outcomes.size(); ++i) {
    const item& it = items[i];
    if (outcomes[i].ok && !madeAsAsked(outcomes[i], it, largest.value_or(0))) {
      outcomes[i].ok = false;
      outcomes[i].error = "فروشگاه به‌جای پیش‌نویس خواسته‌شده کالای دیگری را نشان داد (شناسه " +
                          std::to_string(outcomes[i].id) + ")؛ آن را در فروشگاه بررسی کنید. این کالا بازگردانده نمی‌شود.";
      unseen = true;
    }
    if (!outcomes[i].ok) {
      const auto trashed = heldByTrash(c, to, outcomes[i], it);
      details.push_back(result(it, trashed ? hidingCredentials(*trashed, to) : outcomes[i].error));
      continue;
    }
    details.push_back(result(it, std::nullopt));
    if (largest) done.items.push_back({{outcomes[i].id, 0}, it.sku, it.name, {}, heldOf(outcomes[i].item)});
    created.push_back(std::move(outcomes[i].item));
  }
  // The new drafts join the kept catalog, so the match after them needs no new
  // read; when the store answered for one with something else, what it holds
  // now is not known, so then it is read anew.
  if (unseen)
    c.last->forget();
  else
    c.last->remember(created);
  if (!largest && !created.empty())
    return answer(res, std::move(details),
                  "شماره‌های کالاهای فروشگاه پیش از ساخت خوانده نشد و پیش‌نویس‌های تازه از کالاهای پیشین شناخته نمی‌شوند.");
  answer(res, std::move(details), keep(std::move(done)));
}

}  // namespace woo
