// Taking back the kept push (undo.h): what the store holds now decides what is put back.
#include "store/undo.h"

#include "connection_route.h"
#include "reply.h"
#include "store/batch.h"
#include "store/push.h"
#include "store/push_record.h"

namespace {

nlohmann::json result(const pushed& p, const std::optional<std::string>& error, bool changed = false) {
  nlohmann::json r = {{"name", p.name}, {"ok", !error}, {"sku", p.sku}};
  if (error) r["error"] = *error;
  if (changed) r["changed"] = true;
  return r;
}

// Why an item of the kept push is left as the store has it now; nothing when it may be taken back.
std::optional<std::string> moved(const push_record& p, const pushed& it, const std::map<std::int64_t, held>& now) {
  auto found = now.find(it.at.id);
  if (found == now.end()) return "این کالا دیگر در فروشگاه نیست؛ چیزی تغییر نکرد.";
  if (p.kind == "drafts") {
    if (found->second.status != "draft")
      return "پیش‌نویس پس از ایجاد در فروشگاه تغییر کرده است (وضعیت «" + found->second.status + "»)؛ حذف نشد.";
    // A record from before drafts kept what they were made with has nothing more to compare.
    if (it.after.status.empty()) return std::nullopt;
    auto diff = differences(found->second, it.after, "هنگام ساخت");
    if (diff.empty()) return std::nullopt;
    return "پیش‌نویس پس از ایجاد در فروشگاه تغییر کرده است و حذف نشد: " + diff;
  }
  auto diff = differences(found->second, it.after, "پس از به‌روزرسانی");
  if (diff.empty()) return std::nullopt;
  return "پس از به‌روزرسانی در فروشگاه تغییر کرده است و بازگردانده نشد: " + diff;
}

nlohmann::json fieldsOf(const held& h) {
  return {{"regular_price", h.regular_price}, {"sale_price", h.sale_price}, {"stock_status", h.stock_status}};
}

}  // namespace

namespace woo {

void lastPush(const httplib::Request&, httplib::Response& res) {
  auto p = loadLastPush();
  if (!p) return errj(res, 500, p.error());
  if (!*p || (*p)->items.empty()) return okText(res, {{"count", 0}});
  okText(res, {{"count", (*p)->items.size()}, {"kind", (*p)->kind}, {"time", (*p)->time}, {"url", (*p)->url}});
}

void undo(const client& c, const httplib::Request&, httplib::Response& res) {
  auto turn = writeTurn(c, res, "بازگرداندن آخرین به‌روزرسانی");
  if (!turn) return;
  auto loaded = loadLastPush();
  if (!loaded) return errj(res, 500, loaded.error());
  if (!*loaded || (*loaded)->items.empty()) return errj(res, 400, "به‌روزرسانی‌ای برای بازگرداندن نمانده است.");
  push_record p = std::move(**loaded);
  auto to = connection(res);
  if (!to) return;
  if (to->url != p.url)
    return errj(res, 400, "آخرین به‌روزرسانی در فروشگاه دیگری (" + p.url + ") انجام شد؛ بازگرداندن انجام نشد.");
  c.last->forget();  // the store is about to change: the next match reads it again
  std::vector<ref> refs;
  for (const auto& it : p.items) refs.push_back(it.at);
  auto now = lookup(c, *to, refs);
  if (!now) return errj(res, 502, now.error());

  nlohmann::json details = nlohmann::json::array();
  std::vector<size_t> whose;
  std::vector<batch::write> writes;
  std::vector<std::int64_t> drafts;
  for (size_t i = 0; i < p.items.size(); ++i) {
    const pushed& it = p.items[i];
    auto why = moved(p, it, *now);
    if (why) why = hidingCredentials(std::move(*why), *to);
    details.push_back(result(it, why, why.has_value()));
    if (why) continue;
    whose.push_back(i);
    writes.push_back({it.at, fieldsOf(it.before)});
    drafts.push_back(it.at.id);
  }
  auto hooks = batch::of(c, writes.size());
  auto outcomes = p.kind == "drafts" ? batch::erase(c, *to, drafts, hooks) : batch::update(c, *to, writes, hooks);

  push_record left = p;
  left.items.clear();
  long long failed = 0;
  for (const auto& d : details) failed += d["ok"].get<bool>() ? 0 : 1;
  for (size_t k = 0; k < outcomes.size(); ++k) {
    if (outcomes[k].ok) continue;
    details[whose[k]] = result(p.items[whose[k]], outcomes[k].error);
    left.items.push_back(p.items[whose[k]]);
    ++failed;
  }
  nlohmann::json reply = {{"failed", failed}, {"success", static_cast<long long>(details.size()) - failed}};
  if (auto saved = saveLastPush(left); !saved) reply["undo_error"] = saved.error();
  reply["details"] = std::move(details);
  okText(res, reply);
}

}  // namespace woo
