// Batch writes (batch.h): a hundred items a request, each item's own outcome, a reply
// that never came read back rather than sent again.
#include "store/batch.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <utility>

#include "json.h"
#include "store/parallel.h"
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

// The store's answer as the page explains it: "HTTP <status>", then its JSON error's code and
// message only (a fatal error's data names a file on the store's server), or the start of a body
// that is neither JSON nor a web page (a page's markup tells the shop nothing).
std::string refused(int status, std::string_view body) {
  const std::string opening = "HTTP " + std::to_string(status);
  if (auto doc = json::read(body); doc && doc->is_object()) {
    nlohmann::json said = nlohmann::json::object();
    for (const char* key : {"code", "message"})
      if (auto v = doc->find(key); v != doc->end() && v->is_string()) said[key] = *v;
    return said.empty() ? opening : opening + ": " + json::write(said);
  }
  if (body.empty() || body.front() == '<') return opening;
  return opening + ": " + std::string(body.substr(0, confirmExcerpt));
}

// Whether a refusal of a whole batch is the store's own word that it wrote none of it: a client
// error with a WordPress error code. Anything else (a server error, a time-out at a proxy, a web
// page) may come after some of the batch was saved.
bool refusedWhole(int status, std::string_view body) {
  if (status < 400 || status > 499 || status == 408 || status == 429) return false;
  auto doc = json::read(body);
  return doc && doc->is_object() && doc->contains("code") && (*doc)["code"].is_string();
}

// One write alone, as a store without batch routes takes it.
batch::outcome alone(const client& c, const conn& to, std::string_view method, const std::string& path,
                     const std::optional<nlohmann::json>& fields, std::int64_t id, const query& q = {}) {
  auto got = req(c, to, method, q, path, fields);
  if (!got) return failure(got.error());
  const std::string_view body = unicode::trim(got->body);
  if (!success(got->status)) return failure(refused(got->status, body));
  auto doc = json::read(body);
  if (auto id_ = doc ? confirmed(*doc, id) : std::nullopt) return written(*id_, *doc);
  return failure(unconfirmed(got->status, body));
}

// The store's refusal of one item inside a batch reply, as it came.
std::optional<batch::outcome> itemError(const nlohmann::json& entry) {
  if (!entry.is_object()) return std::nullopt;
  auto e = entry.find("error");
  if (e == entry.end() || !e->is_object()) return std::nullopt;
  auto text = [&](const char* key) {
    auto v = e->find(key);
    return v != e->end() && v->is_string() ? v->get<std::string>() : std::string();
  };
  batch::outcome o = failure("فروشگاه این کالا را نپذیرفت: " + text("message") + " (" + text("code") + ")");
  o.code = text("code");
  return o;
}

bool noRoute(const http::reply& r) {
  if (r.status != 404) return false;
  auto doc = json::read(r.body);
  return doc && doc->is_object() && doc->value("code", nlohmann::json()) == "rest_no_route";
}

// Whether the store holds the prices that were sent. A product is saved whole, so prices taken
// mean the write happened even where the store kept a stock status of its own (it manages stock by
// quantity); the outcome's object shows that status, for the caller to compare with what it sent.
bool holds(const held& h, const nlohmann::json& fields) {
  auto same = [&fields](const char* key, const std::string& value) { return !fields.contains(key) || fields[key] == value; };
  return same("regular_price", h.regular_price) && same("sale_price", h.sale_price);
}

// The store's object of an item read back, as far as the read shows it.
nlohmann::json objectOf(std::int64_t id, const held& h) {
  return {{"id", id}, {"regular_price", h.regular_price}, {"sale_price", h.sale_price},
          {"stock_status", h.stock_status}, {"status", h.status}};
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
  // An item whose batch got no whole answer: what came instead, and the store's answer when it
  // was an error, quoted last so that the page can explain it.
  struct unanswered {
    size_t i;
    std::string opening, answer;
  };
  std::vector<unanswered> lost;
  std::atomic<bool> noBatch = false;
  // Batches go side by side: the hooks, which may not be safe to call at once, and `lost` are
  // reached under this lock; each batch owns its items' places in `out`.
  std::mutex shared;

  bool stopped() {
    std::lock_guard hold(shared);
    return h.stopped();
  }
  void wrote(size_t more) {
    std::lock_guard hold(shared);
    h.written(more);
  }
  void unanswer(size_t i, std::string opening, std::string answer) {
    std::lock_guard hold(shared);
    lost.push_back({i, std::move(opening), std::move(answer)});
  }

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
      // The store asks for fewer requests at once, or is too slow for them: the rest go one by one.
      if (!got || got->status == 429 || got->status == 503) c.op->narrow();
      if (!got || !noRoute(*got)) return answered(got, chunk);
      noBatch = true;
    }
    for (size_t i : chunk) {
      out[i] = stopped() ? failure(stoppedError) : one(items[i]);
      wrote(1);
    }
  }

  void answered(const std::expected<http::reply, std::string>& got, const std::vector<size_t>& chunk) {
    const std::string_view body = got ? unicode::trim(got->body) : std::string_view();
    if (got && !success(got->status)) {
      const std::string answer = refused(got->status, body);
      for (size_t i : chunk) {
        if (refusedWhole(got->status, body))
          out[i].error = answer;
        else
          unanswer(i, "فروشگاه به این دسته پاسخ خطا داد", answer);
      }
    } else {
      auto doc = got ? json::read(body) : std::unexpected(std::string());
      const nlohmann::json* list = doc && doc->is_object() && doc->contains(verb()) ? &(*doc)[verb()] : nullptr;
      if (!list || !list->is_array()) {
        const std::string why = got ? "پاسخ HTTP " + std::to_string(got->status) + " پاسخ این دسته نبود" : got.error();
        for (size_t i : chunk) unanswer(i, "پاسخ فروشگاه نرسید (" + why + ")", "");
      } else {
        for (size_t k = 0; k < chunk.size(); ++k) {
          const size_t i = chunk[k];
          const nlohmann::json entry = k < list->size() ? (*list)[k] : nlohmann::json();
          if (auto refusal = itemError(entry)) {
            out[i] = std::move(*refusal);
          } else if (auto id = confirmed(entry, creating ? 0 : items[i].at.id)) {
            out[i] = written(*id, entry);
          } else {
            out[i].error = unconfirmed(got->status, body);
          }
        }
      }
    }
    wrote(chunk.size());
  }

  // What took effect of the writes that got no whole answer.
  void readBack() {
    if (lost.empty()) return;
    auto quoting = [](const unanswered& u) { return u.answer.empty() ? "" : " پاسخ فروشگاه: " + u.answer; };
    if (creating) {
      for (const auto& u : lost)
        out[u.i].error = u.opening + "؛ معلوم نیست این کالا ساخته شد یا نه. پیش از تکرار، آن را در فروشگاه بررسی کنید." +
                         quoting(u);
      return;
    }
    std::vector<ref> refs;
    for (const auto& u : lost) refs.push_back(items[u.i].at);
    auto now = lookup(c, to, refs);
    for (const auto& u : lost) {
      const batch::write& w = items[u.i];
      if (!now) {
        out[u.i].error = u.opening + " و خواندن دوباره هم ناموفق بود (" + now.error() +
                         ")؛ این کالا را در فروشگاه بررسی کنید." + quoting(u);
        continue;
      }
      auto found = now->find(w.at.id);
      if (found != now->end() && holds(found->second, w.fields))
        out[u.i] = written(w.at.id, objectOf(w.at.id, found->second));
      else
        out[u.i].error = u.opening + " و خواندن دوباره نشان داد این تغییر در فروشگاه انجام نشده است." + quoting(u);
    }
  }

  // One request's worth of items of one collection.
  struct chunk {
    std::string path;
    std::vector<size_t> items;
  };

  void sendUnlessStopped(const chunk& k) {
    if (stopped())
      for (size_t i : k.items) out[i].error = stoppedError;
    else
      send(k.path, k.items);
  }

  std::vector<batch::outcome> all() {
    std::vector<std::pair<std::string, std::vector<size_t>>> groups;  // in the order first met
    for (size_t i = 0; i < items.size(); ++i) {
      const std::string path = creating ? "products" : collection(items[i].at);
      auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& x) { return x.first == path; });
      if (g == groups.end()) g = groups.insert(groups.end(), {path, {}});
      g->second.push_back(i);
    }
    std::vector<chunk> chunks;
    for (const auto& [path, indexes] : groups)
      for (size_t from = 0; from < indexes.size(); from += batchMost)
        chunks.push_back({path, {indexes.begin() + from, indexes.begin() + std::min(indexes.size(), from + batchMost)}});
    // The store spends most of a batch saving its products one after another, so batches go side
    // by side in the operation's lanes; the first goes alone, to learn whether there are batch
    // routes at all.
    if (!chunks.empty()) sendUnlessStopped(chunks.front());
    const size_t rest = chunks.empty() ? 0 : chunks.size() - 1;
    if (noBatch)
      for (size_t k = 1; k < chunks.size(); ++k) sendUnlessStopped(chunks[k]);
    else
      each(rest, c.parallel, [&](size_t k) {
        lane held(*c.op);
        sendUnlessStopped(chunks[k + 1]);
      });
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

std::vector<outcome> erase(const client& c, const conn& to, const std::vector<std::int64_t>& ids, const hooks& h) {
  std::vector<outcome> out;
  for (auto id : ids) {
    out.push_back(h.stopped() ? failure(stoppedError)
                              : alone(c, to, "DELETE", "products/" + std::to_string(id), std::nullopt, id,
                                      {{"force", "true"}}));
    h.written(1);
  }
  return hidden(std::move(out), to);
}

}  // namespace batch
