// Batch writes (batch.h): a hundred items a request, each item's own outcome, a reply
// that never came read back rather than sent again.
#include "store/batch.h"

#include <optional>
#include <utility>

#include "json.h"
#include "unicode.h"

namespace {

// WooCommerce's limit of items in one batch request.
constexpr size_t batchMost = 100;
constexpr size_t confirmExcerpt = 300;
constexpr const char* stoppedError = "پیش از ارسال متوقف شد";

bool success(int status) { return status >= 200 && status <= 299; }

batch::outcome failure(std::string why) {
  batch::outcome o;
  o.error = std::move(why);
  return o;
}

batch::outcome written(std::int64_t id, nlohmann::json item) {
  batch::outcome o;
  o.ok = true;
  o.id = id;
  o.item = std::move(item);
  return o;
}

// Whether `item` is the store's object of the item written: its "id" is `id`,
// or, for a new product (`id` 0), any positive id. Gives the id it holds.
std::optional<std::int64_t> confirmed(const nlohmann::json& item, std::int64_t id) {
  if (!item.is_object()) return std::nullopt;
  auto got = item.find("id");
  if (got == item.end() || !got->is_number_integer()) return std::nullopt;
  const auto written = got->get<std::int64_t>();
  if (id == 0 ? written > 0 : written == id) return written;
  return std::nullopt;
}

std::string unconfirmed(int status, std::string_view body) {
  std::string why = "فروشگاه تغییر را تأیید نکرد (پاسخ HTTP " + std::to_string(status) +
                    " اطلاعات این کالا نبود)؛ آن را در فروشگاه بررسی کنید.";
  if (!body.empty()) why += " | پاسخ: " + std::string(body.substr(0, confirmExcerpt));
  return why;
}

std::string refused(int status, std::string_view body) { return "HTTP " + std::to_string(status) + ": " + std::string(body); }

// One write alone, as a store without batch routes takes it.
batch::outcome alone(const client& c, const conn& to, std::string_view method, const std::string& path,
                     const std::optional<nlohmann::json>& fields, std::int64_t id) {
  auto got = req(c, to, method, {}, path, fields);
  if (!got) return failure(got.error());
  const std::string_view body = unicode::trim(got->body);
  if (!success(got->status)) return failure(refused(got->status, body));
  auto doc = json::read(body);
  if (auto id_ = doc ? confirmed(*doc, id) : std::nullopt) return written(*id_, *doc);
  return failure(unconfirmed(got->status, body));
}

// The store's refusal of one item inside a batch reply, as it came.
std::optional<std::string> itemError(const nlohmann::json& entry) {
  if (!entry.is_object()) return std::nullopt;
  auto e = entry.find("error");
  if (e == entry.end() || !e->is_object()) return std::nullopt;
  auto text = [&](const char* key) {
    auto v = e->find(key);
    return v != e->end() && v->is_string() ? v->get<std::string>() : std::string();
  };
  return "فروشگاه این کالا را نپذیرفت: " + text("message") + " (" + text("code") + ")";
}

bool noRoute(const http::reply& r) {
  if (r.status != 404) return false;
  auto doc = json::read(r.body);
  return doc && doc->is_object() && doc->value("code", nlohmann::json()) == "rest_no_route";
}

// Whether the store holds every field that was sent.
bool holds(const held& h, const nlohmann::json& fields) {
  const std::pair<const char*, const std::string*> keys[] = {
      {"regular_price", &h.regular_price}, {"sale_price", &h.sale_price}, {"stock_status", &h.stock_status}};
  for (auto [key, value] : keys)
    if (fields.contains(key) && fields[key] != *value) return false;
  return true;
}

struct run {
  run(const client& c, const conn& to, const std::vector<batch::write>& items, const batch::hooks& h, bool creating)
      : c(c), to(to), items(items), h(h), creating(creating) {}

  const client& c;
  const conn& to;
  const std::vector<batch::write>& items;
  const batch::hooks& h;
  const bool creating;

  std::vector<batch::outcome> out = std::vector<batch::outcome>(items.size());
  std::vector<std::pair<size_t, std::string>> lost;  // items whose batch reply never came, and why
  bool noBatch = false;

  const char* verb() const { return creating ? "create" : "update"; }

  batch::outcome one(const batch::write& w) const {
    return creating ? alone(c, to, "POST", "products", w.fields, 0)
                    : alone(c, to, "PUT", collection(w.at) + "/" + std::to_string(w.at.id), w.fields, w.at.id);
  }

  void send(const std::string& path, const std::vector<size_t>& chunk) {
    if (!noBatch) {
      nlohmann::json list = nlohmann::json::array();
      for (size_t i : chunk) {
        nlohmann::json fields = items[i].fields;
        if (!creating) fields["id"] = items[i].at.id;
        list.push_back(std::move(fields));
      }
      auto got = req(c, to, "POST", {}, path + "/batch", nlohmann::json{{verb(), std::move(list)}});
      noBatch = got && noRoute(*got);
      if (!noBatch) return answered(got, chunk);
    }
    for (size_t i : chunk) {
      out[i] = h.stopped() ? failure(stoppedError) : one(items[i]);
      h.written(1);
    }
  }

  void answered(const std::expected<http::reply, std::string>& got, const std::vector<size_t>& chunk) {
    const std::string_view body = got ? unicode::trim(got->body) : std::string_view();
    if (got && !success(got->status)) {
      for (size_t i : chunk) out[i].error = refused(got->status, body);
    } else {
      auto doc = got ? json::read(body) : std::unexpected(std::string());
      const nlohmann::json* list = doc && doc->is_object() && doc->contains(verb()) ? &(*doc)[verb()] : nullptr;
      if (!list || !list->is_array()) {
        const std::string why = got ? "پاسخ HTTP " + std::to_string(got->status) + " پاسخ این دسته نبود" : got.error();
        for (size_t i : chunk) lost.emplace_back(i, why);
      } else {
        for (size_t k = 0; k < chunk.size(); ++k) {
          const size_t i = chunk[k];
          const nlohmann::json entry = k < list->size() ? (*list)[k] : nlohmann::json();
          if (auto refusal = itemError(entry)) {
            out[i].error = *refusal;
          } else if (auto id = confirmed(entry, creating ? 0 : items[i].at.id)) {
            out[i] = written(*id, entry);
          } else {
            out[i].error = unconfirmed(got->status, body);
          }
        }
      }
    }
    h.written(chunk.size());
  }

  // What took effect of the writes whose reply never came.
  void readBack() {
    if (lost.empty()) return;
    if (creating) {
      for (const auto& [i, why] : lost)
        out[i].error = "پاسخ فروشگاه نرسید (" + why +
                       ")؛ معلوم نیست این کالا ساخته شد یا نه. پیش از تکرار، آن را در فروشگاه بررسی کنید.";
      return;
    }
    std::vector<ref> refs;
    for (const auto& [i, why] : lost) refs.push_back(items[i].at);
    auto now = lookup(c, to, refs);
    for (const auto& [i, why] : lost) {
      const std::string opening = "پاسخ فروشگاه نرسید (" + why + ")";
      if (!now) {
        out[i].error = opening + " و خواندن دوباره هم ناموفق بود (" + now.error() + ")؛ این کالا را در فروشگاه بررسی کنید.";
        continue;
      }
      auto found = now->find(items[i].at.id);
      if (found != now->end() && holds(found->second, items[i].fields))
        out[i] = written(items[i].at.id, nullptr);
      else
        out[i].error = opening + " و خواندن دوباره نشان داد این تغییر در فروشگاه انجام نشده است.";
    }
  }

  std::vector<batch::outcome> all() {
    std::vector<std::pair<std::string, std::vector<size_t>>> groups;  // in the order first met
    for (size_t i = 0; i < items.size(); ++i) {
      const std::string path = creating ? "products" : collection(items[i].at);
      auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& x) { return x.first == path; });
      if (g == groups.end()) g = groups.insert(groups.end(), {path, {}});
      g->second.push_back(i);
    }
    bool stopped = false;
    for (const auto& [path, indexes] : groups) {
      for (size_t from = 0; from < indexes.size(); from += batchMost) {
        std::vector<size_t> chunk(indexes.begin() + from, indexes.begin() + std::min(indexes.size(), from + batchMost));
        stopped = stopped || h.stopped();
        if (stopped)
          for (size_t i : chunk) out[i].error = stoppedError;
        else
          send(path, chunk);
      }
    }
    readBack();
    return std::move(out);
  }
};

// The outcomes, their reasons quoting the store without the credentials.
std::vector<batch::outcome> hidden(std::vector<batch::outcome> out, const conn& to) {
  for (auto& o : out) o.error = hidingCredentials(std::move(o.error), to);
  return out;
}

}  // namespace

namespace batch {

hooks of(const client& c, size_t count) {
  c.op->toWrite(static_cast<long long>(count));
  return {.written = [op = c.op](size_t more) { op->wrote(static_cast<long long>(more)); },
          .stopped = [op = c.op] { return op->stopping(); }};
}

std::vector<outcome> update(const client& c, const conn& to, const std::vector<write>& items, const hooks& h) {
  return hidden(run(c, to, items, h, false).all(), to);
}

std::vector<outcome> create(const client& c, const conn& to, const std::vector<write>& items, const hooks& h) {
  return hidden(run(c, to, items, h, true).all(), to);
}

std::vector<outcome> trash(const client& c, const conn& to, const std::vector<std::int64_t>& ids, const hooks& h) {
  std::vector<outcome> out;
  for (auto id : ids) {
    out.push_back(h.stopped() ? failure(stoppedError)
                              : alone(c, to, "DELETE", "products/" + std::to_string(id), std::nullopt, id));
    h.written(1);
  }
  return hidden(std::move(out), to);
}

}  // namespace batch
