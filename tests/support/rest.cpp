#include "rest.h"

#include <charconv>
#include <optional>
#include <regex>

namespace wcstand {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// WordPress writes JSON with PHP's defaults: non-ASCII as \u escapes and "/" as "\/".
template <class Json>
std::string wpJson(const Json& j) {
  std::string out;
  for (char c : j.dump(-1, ' ', true)) {
    if (c == '/') out += '\\';
    out += c;
  }
  return out;
}

Reply error(int status, std::string_view code, std::string_view message, ordered_json data = ordered_json::object()) {
  ordered_json full = {{"status", status}};
  full.update(data);
  ordered_json body = {{"code", code}, {"message", message}, {"data", full}};
  return {.status = status, .body = wpJson(body)};
}

Reply ok(const json& body, int status = 200) { return {.status = status, .body = wpJson(body)}; }

std::string base64Decode(std::string_view in) {
  static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (char c : in) {
    if (c == '=') break;
    size_t v = alphabet.find(c);
    if (v == std::string_view::npos) return {};
    bits = bits << 6 | uint32_t(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += char(bits >> count & 0xff);
    }
  }
  return out;
}

enum class Who { anonymous, user, badSecret };

// WooCommerce ignores a key it does not know (the call goes on as anonymous) but refuses a known
// key with the wrong secret before any routing.
Who identify(const Access& access, std::string_view authorization) {
  if (!authorization.starts_with("Basic ")) return Who::anonymous;
  std::string pair = base64Decode(authorization.substr(6));
  size_t colon = pair.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == pair.size()) return Who::anonymous;
  if (pair.substr(0, colon) != access.key) return Who::anonymous;
  return pair.substr(colon + 1) == access.secret ? Who::user : Who::badSecret;
}

std::optional<Reply> keyPermits(const Access& access, std::string_view method) {
  auto refuse = [](std::string_view what) {
    return error(401, "woocommerce_rest_authentication_error",
                 "The API key provided does not have " + std::string(what) + " permissions.");
  };
  bool reads = access.permissions == "read" || access.permissions == "read_write";
  bool writes = access.permissions == "write" || access.permissions == "read_write";
  if (method == "GET" || method == "HEAD") return reads ? std::nullopt : std::optional(refuse("read"));
  if (method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE")
    return writes ? std::nullopt : std::optional(refuse("write"));
  if (method == "OPTIONS") return std::nullopt;
  return error(401, "woocommerce_rest_authentication_error", "Unknown request method.");
}

// "a", "a and b", "a, b, and c", as WordPress lists a parameter's allowed values.
std::string listed(const std::vector<std::string>& words) {
  std::string out;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += words.size() == 2 ? " and " : i + 1 == words.size() ? ", and " : ", ";
    out += words[i];
  }
  return out;
}

// Collects invalid parameters into WordPress's one "rest_invalid_param" answer.
struct Invalid {
  ordered_json params = ordered_json::object();
  ordered_json details = ordered_json::object();
  std::string names;

  // `data` is the WordPress error's own data: null for most, {"param"} for a type error.
  void add(const std::string& param, std::string_view code, const std::string& message,
           ordered_json data = nullptr) {
    params[param] = message;
    details[param] = {{"code", code}, {"message", message}, {"data", std::move(data)}};
    names += (names.empty() ? "" : ", ") + param;
  }
  // `value` names what is not of `type`: the parameter, or one element such as "include[2]".
  void wrongType(const std::string& param, const std::string& value, std::string_view type) {
    add(param, "rest_invalid_type", value + " is not of type " + std::string(type) + ".", {{"param", value}});
  }
  std::optional<Reply> reply() const {
    if (names.empty()) return std::nullopt;
    return error(400, "rest_invalid_param", "Invalid parameter(s): " + names,
                 {{"params", params}, {"details", details}});
  }
};

std::string param(const Call& call, const std::string& key) {
  auto it = call.params.find(key);
  return it == call.params.end() ? "" : it->second;
}

int64_t integerParam(const Call& call, const std::string& key, int64_t fallback, int64_t least,
                     std::optional<int64_t> most, Invalid& bad) {
  if (!call.params.contains(key)) return fallback;
  std::string text = param(call, key);
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) {
    bad.wrongType(key, key, "integer");
  } else if (value < least || (most && value > *most)) {
    bad.add(key, "rest_out_of_bounds",
            most ? key + " must be between " + std::to_string(least) + " (inclusive) and " + std::to_string(*most) +
                       " (inclusive)"
                 : key + " must be greater than or equal to " + std::to_string(least));
  }
  return value;
}

std::string choiceParam(const Call& call, const std::string& key, const std::string& fallback,
                        const std::vector<std::string>& choices, Invalid& bad) {
  if (!call.params.contains(key)) return fallback;
  std::string value = param(call, key);
  if (std::find(choices.begin(), choices.end(), value) == choices.end())
    bad.add(key, "rest_not_in_enum", key + " is not one of " + listed(choices) + ".");
  return value;
}

// WordPress's id list: integers separated by commas or spaces.
std::vector<int64_t> idsParam(const Call& call, const std::string& key, Invalid& bad) {
  std::vector<int64_t> ids;
  std::string text = param(call, key);
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find_first_of(", ", at);
    if (end == std::string::npos) end = text.size();
    if (end > at) {
      int64_t id = 0;
      auto [stop, ec] = std::from_chars(text.data() + at, text.data() + end, id);
      if (ec != std::errc() || stop != text.data() + end) {
        bad.wrongType(key, key + "[" + std::to_string(ids.size()) + "]", "integer");
        return {};
      }
      ids.push_back(id);
    }
    at = end + 1;
  }
  return ids;
}

// WooCommerce's "sku" filter: the SKUs separated by commas and, when there are several, the whole
// text as one SKU too. PHP counts "0" as empty, so "sku=0" filters nothing.
std::vector<std::string> skusParam(const Call& call) {
  const std::string text = param(call, "sku");
  if (text.empty() || text == "0") return {};
  std::vector<std::string> skus;
  for (size_t at = 0; at <= text.size();) {
    const size_t comma = std::min(text.find(',', at), text.size());
    skus.push_back(text.substr(at, comma - at));
    at = comma + 1;
  }
  if (skus.size() > 1) skus.push_back(text);
  return skus;
}

Reply listing(Store& store, const Call& call, std::optional<int64_t> parent, Who who) {
  static const std::vector<std::string> orders = {"date", "modified", "id", "title"};
  Invalid bad;
  Store::Query q{.parent = parent, .include = idsParam(call, "include", bad), .skus = skusParam(call)};
  q.page = integerParam(call, "page", 1, 1, std::nullopt, bad);
  q.perPage = integerParam(call, "per_page", 10, 1, 100, bad);
  const std::string orderby = choiceParam(call, "orderby", "date", orders, bad);
  q.ascending = choiceParam(call, "order", "desc", {"asc", "desc"}, bad) == "asc";
  q.status = choiceParam(call, "status", "any", {"any", "draft", "pending", "private", "publish", "future", "trash"}, bad);
  if (auto refusal = bad.reply()) return *refusal;
  if (who == Who::anonymous) return error(401, "woocommerce_rest_cannot_view", "Sorry, you cannot list resources.");

  q.order = Order(std::find(orders.begin(), orders.end(), orderby) - orders.begin());
  auto found = store.list(q);
  json items = json::array();
  for (const Product* p : found.items) items.push_back(store.render(*p));
  Reply r = ok(items);
  r.headers = {{"X-WP-Total", std::to_string(found.total)},
               {"X-WP-TotalPages", std::to_string((int64_t(found.total) + q.perPage - 1) / q.perPage)}};
  return r;
}

// The fields a write may carry, checked against WooCommerce's schema before anything changes.
struct Field {
  std::string key;
  std::vector<std::string> choices;  // empty: any text
};

const std::vector<Field>& fields() {
  static const std::vector<Field> all = {
      {"name", {}},
      {"sku", {}},
      {"regular_price", {}},
      {"sale_price", {}},
      {"stock_status", {"instock", "outofstock", "onbackorder"}},
      {"status", {"draft", "pending", "private", "publish", "future"}},
      {"type", {"simple", "grouped", "external", "variable"}},
  };
  return all;
}

// The body's fields, or the answer that refuses them. WordPress reads a body as JSON only when its
// "Content-Type" says JSON; the stand-in reads no other form.
std::expected<json, Reply> writeFields(const Call& call, bool variation) {
  json body = json::object();
  if (call.contentType.find("json") != std::string::npos && !call.body.empty()) {
    body = json::parse(call.body, nullptr, false);
    if (body.is_discarded())
      return std::unexpected(error(400, "rest_invalid_json", "Invalid JSON body passed.",
                                   {{"json_error_code", 4}, {"json_error_message", "Syntax error"}}));
    if (!body.is_object()) body = json::object();
  }
  Invalid bad;
  json out = json::object();
  for (const auto& f : fields()) {
    if (!body.contains(f.key) || (variation && f.key == "type")) continue;
    const json& v = body[f.key];
    if (!v.is_string()) {
      bad.wrongType(f.key, f.key, "string");
    } else if (!f.choices.empty() && std::find(f.choices.begin(), f.choices.end(), v) == f.choices.end()) {
      bad.add(f.key, "rest_not_in_enum", f.key + " is not one of " + listed(f.choices) + ".");
    } else {
      out[f.key] = v;
    }
  }
  if (auto refusal = bad.reply()) return std::unexpected(*refusal);
  if (body.contains("id") && !body["id"].is_null() && body["id"] != 0 && body["id"] != "") out["id"] = body["id"];
  return out;
}

// wc_format_decimal: everything but digits, "." and "-" is dropped.
std::string decimal(const std::string& s) {
  std::string out;
  for (char c : s)
    if ((c >= '0' && c <= '9') || c == '.' || c == '-') out += c;
  return out;
}

std::string trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// esc_html, minus its care not to encode an entity twice.
std::string htmlEscaped(std::string_view text) {
  static const std::map<char, std::string_view> entities = {
      {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&#039;"}};
  std::string out;
  for (char c : text) {
    auto e = entities.find(c);
    if (e == entities.end()) out += c;
    else out += e->second;
  }
  return out;
}

// A taken SKU stops the whole write, as WooCommerce's product setter throws before saving.
std::optional<Reply> skuTaken(const Store& store, const json& f, int64_t self) {
  if (!f.contains("sku")) return std::nullopt;
  std::string sku = trimmed(f["sku"]);
  int64_t holder = store.skuHolder(sku, self);
  if (!holder) return std::nullopt;
  return error(400, "product_invalid_sku", "Invalid or duplicated SKU.",
               {{"resource_id", holder}, {"unique_sku", store.freeSku(sku)}});
}

// A product that manages its stock by quantity (given as "manage_stock" in its catalog entry):
// WooCommerce keeps its stock status to the quantity and ignores one sent.
bool managesStock(const Product& p) {
  auto m = p.extra.find("manage_stock");
  return m != p.extra.end() && m->is_boolean() && m->get<bool>();
}

// WordPress's kses, which WooCommerce runs over a product's name, drops the tags it does not allow
// (a script's among them) but keeps the text between them. The stand-in copies only the script case.
std::string withoutScriptTags(const std::string& name) {
  static const std::regex tag(R"(<\s*/?\s*script(?![a-zA-Z0-9-])[^>]*>?)", std::regex::icase);
  return std::regex_replace(name, tag, "");
}

void applyFields(Product& p, const json& f) {
  if (f.contains("name")) p.name = withoutScriptTags(f["name"]);
  if (f.contains("sku")) p.sku = trimmed(f["sku"]);
  if (f.contains("regular_price")) p.regular_price = decimal(f["regular_price"]);
  if (f.contains("sale_price")) p.sale_price = decimal(f["sale_price"]);
  if (f.contains("stock_status") && !managesStock(p)) p.stock_status = f["stock_status"];
  if (f.contains("status")) p.status = f["status"];
  if (f.contains("type")) p.type = f["type"];
}

// GET, or an update through POST, PUT or PATCH, of "products/<id>" (no parent) or of
// "products/<parent>/variations/<id>".
Reply item(Store& store, const Call& call, std::optional<int64_t> parent, int64_t id, Who who, const Refuse& refuse) {
  const bool variation = parent.has_value();
  Product* p = store.find(id);
  const std::string invalid =
      variation ? "woocommerce_rest_product_variation_invalid_id" : "woocommerce_rest_product_invalid_id";
  if (call.method == "GET" || call.method == "HEAD") {
    if (p && variation && store.parentOf(id) != *parent) p = nullptr;
    if (!p) return error(404, invalid, "Invalid ID.");
    if (who == Who::anonymous)
      return error(401, "woocommerce_rest_cannot_view", "Sorry, you cannot view this resource.");
    return ok(store.render(*p));
  }
  auto f = writeFields(call, variation);
  if (!f) return f.error();
  if (p && who == Who::anonymous)
    return error(401, "woocommerce_rest_cannot_edit", "Sorry, you are not allowed to edit this resource.");
  if (p && variation && store.parentOf(id) != *parent) return error(404, invalid, "Invalid ID.");
  if (!p) return error(400, invalid, "Invalid ID.");
  if (auto refusal = skuTaken(store, *f, id)) return *refusal;
  if (refuse)
    if (auto refusal = refuse(id)) return *refusal;
  applyFields(*p, *f);
  p->modified = store.tick();
  return ok(store.render(*p));
}

Reply create(Store& store, const Call& call, Who who) {
  auto f = writeFields(call, false);
  if (!f) return f.error();
  if (who == Who::anonymous)
    return error(401, "woocommerce_rest_cannot_create", "Sorry, you are not allowed to create resources.");
  if (f->contains("id")) return error(400, "woocommerce_rest_product_exists", "Cannot create existing product.");
  if (auto refusal = skuTaken(store, *f, 0)) return *refusal;
  Product p;
  applyFields(p, *f);
  // The uniqueness check above skips trashed products, but their rows stay in the lookup table,
  // where WooCommerce claims a new product's SKU once it has inserted the product; failing that,
  // it deletes the product again, its id spent.
  const bool claimed = store.skuInLookup(p.sku);
  p = store.add(std::move(p));
  if (claimed) {
    store.erase(p.id);
    return error(400, "woocommerce_rest_product_not_created",
                 "The product with SKU (" + htmlEscaped(p.sku) +
                     ") you are trying to insert is already present in the lookup table");
  }
  Reply r = ok(store.render(p), 201);
  r.headers = {{"Location", store.base() + "/wp-json/wc/v3/products/" + std::to_string(p.id)}};
  return r;
}

// DELETE of "products/<id>" or "products/<parent>/variations/<id>": a product goes to the trash
// unless "force" is true; a variation has no trash, so it needs "force".
Reply remove(Store& store, std::optional<int64_t> parent, int64_t id, bool force, Who who) {
  const bool variation = parent.has_value();
  Product* p = store.find(id);
  if (p && variation && store.parentOf(id) != *parent) p = nullptr;
  if (p && !variation && store.parentOf(id) != 0) p = nullptr;
  if (!p)
    return error(404, variation ? "woocommerce_rest_product_variation_invalid_id" : "woocommerce_rest_product_invalid_id",
                 "Invalid ID.");
  if (who == Who::anonymous)
    return error(401, "woocommerce_rest_cannot_delete", "Sorry, you are not allowed to delete this resource.");
  json before = store.render(*p);
  if (force) {
    store.erase(id);
    return ok(before);
  }
  if (variation)
    return error(501, "woocommerce_rest_trash_not_supported", "The resource does not support trashing.");
  if (p->status == "trash") return error(410, "woocommerce_rest_already_trashed", "The product has already been deleted.");
  store.trash(*p);
  return ok(store.render(*p));
}

// What WordPress answers when PHP dies midway through a request, here past its time limit: its
// fatal-error handler's JSON. What was saved before stays saved.
Reply fatal() {
  const ordered_json body = {
      {"code", "internal_server_error"},
      {"message",
       "<p>There has been a critical error on this website.</p><p><a "
       "href=\"https://wordpress.org/documentation/article/faq-troubleshooting/\">Learn more about troubleshooting "
       "WordPress.</a></p>"},
      {"data",
       {{"status", 500},
        {"error",
         {{"type", 1},
          {"message", "Maximum execution time of 2 seconds exceeded"},
          {"file", "/var/www/html/wp-includes/class-wpdb.php"},
          {"line", 2351}}}}},
      {"additional_errors", ordered_json::array()}};
  return {.status = 500, .body = wpJson(body)};
}

// One item's entry in a batch answer: the item as a single call answers it, or, when that call
// failed, {"id", "error": {"code", "message", "data"}}.
json batchEntry(const Reply& r, const json& id) {
  json body = json::parse(r.body, nullptr, false);
  if (r.status >= 200 && r.status <= 299) return body;
  return {{"id", id}, {"error", {{"code", body["code"]}, {"message", body["message"]}, {"data", body["data"]}}}};
}

// POST (or PUT, PATCH) "products/batch" or "products/<parent>/variations/batch", as WooCommerce's
// batch_items: at most 100 items in all, then the creates, the updates and the deletes (deletes
// are forced), each answered in its own list in the order sent; a failing item never stops the rest.
Reply batch(Store& store, const Call& call, std::optional<int64_t> parent, Who who, const Refuse& refuse) {
  json body = call.contentType.find("json") != std::string::npos && !call.body.empty()
                  ? json::parse(call.body, nullptr, false)
                  : json::object();
  if (body.is_discarded())
    return error(400, "rest_invalid_json", "Invalid JSON body passed.",
                 {{"json_error_code", 4}, {"json_error_message", "Syntax error"}});
  if (!body.is_object()) body = json::object();
  if (who == Who::anonymous)
    return error(401, "woocommerce_rest_cannot_batch", "Sorry, you are not allowed to batch manipulate this resource.");
  auto list = [&](const char* key) { return body.contains(key) && body[key].is_array() ? body[key] : json::array(); };
  const json creates = list("create"), updates = list("update"), deletes = list("delete");
  if (creates.size() + updates.size() + deletes.size() > 100)
    return error(413, "woocommerce_rest_request_entity_too_large", "Unable to accept more than 100 items for this request.");
  auto one = [&](const std::string& method, const json& fields) {
    return Call{.method = method, .route = call.route, .contentType = "application/json", .body = fields.dump(),
                .authorization = call.authorization};
  };
  int64_t applied = 0;
  auto timedOut = [&] { return call.diesAfter >= 0 && applied++ == call.diesAfter; };
  json out = json::object();
  for (const json& c : creates) {
    if (timedOut()) return fatal();
    out["create"].push_back(parent ? batchEntry(error(400, "woocommerce_rest_cannot_create", "Sorry, you are not allowed to create resources."), 0)
                                   : batchEntry(create(store, one("POST", c), who), 0));
  }
  for (const json& u : updates) {
    if (timedOut()) return fatal();
    const int64_t id = u.is_object() && u.contains("id") && u["id"].is_number_integer() ? u["id"].get<int64_t>() : 0;
    out["update"].push_back(batchEntry(item(store, one("PUT", u), parent, id, who, refuse), u.value("id", json(0))));
  }
  for (const json& d : deletes) {
    const int64_t id = d.is_number_integer() ? d.get<int64_t>() : 0;
    if (id == 0) continue;
    if (timedOut()) return fatal();
    out["delete"].push_back(batchEntry(remove(store, parent, id, true, who), id));
  }
  return ok(out);
}

// WordPress's "_fields": each item of a successful answer keeps only the listed top-level fields
// (a comma-separated list); errors and answers that are not JSON objects are left as they are.
Reply onlyFields(Reply r, const Call& call) {
  auto asked = call.params.find("_fields");
  if (asked == call.params.end() || r.status < 200 || r.status > 299) return r;
  std::vector<std::string> keep;
  for (size_t start = 0; start <= asked->second.size();) {
    size_t comma = std::min(asked->second.find(',', start), asked->second.size());
    if (std::string name = trimmed(asked->second.substr(start, comma - start)); !name.empty()) keep.push_back(name);
    start = comma + 1;
  }
  json body = json::parse(r.body, nullptr, false);
  auto filter = [&](json& item) {
    if (!item.is_object()) return;
    json kept = json::object();
    for (const auto& name : keep)
      if (auto it = item.find(name); it != item.end()) kept[name] = *it;
    item = std::move(kept);
  };
  if (body.is_array())
    for (json& item : body) filter(item);
  else
    filter(body);
  r.body = wpJson(body);
  return r;
}

Reply route(Store& store, const Access& access, const Call& call, const Refuse& refuse);

}  // namespace

Reply answer(Store& store, const Access& access, const Call& call, const Refuse& refuse) {
  return onlyFields(route(store, access, call, refuse), call);
}

namespace {

Reply route(Store& store, const Access& access, const Call& call, const Refuse& refuse) {
  const Who who = identify(access, call.authorization);
  if (who == Who::badSecret) {
    Reply r = error(401, "woocommerce_rest_authentication_error", "Consumer secret is invalid.");
    r.headers = {{"WWW-Authenticate",
                  "Basic realm=\"WooCommerce API. Use a consumer key in the username field and a consumer secret in "
                  "the password field.\""}};
    return r;
  }
  if (who == Who::user)
    if (auto refusal = keyPermits(access, call.method)) return *refusal;

  static const std::regex list(R"(products(?:/(\d+)/variations)?)");
  static const std::regex one(R"(products/(\d+)(?:/variations/(\d+))?)");
  static const std::regex batches(R"(products(?:/(\d+)/variations)?/batch)");
  const bool read = call.method == "GET" || call.method == "HEAD";
  const bool edit = call.method == "POST" || call.method == "PUT" || call.method == "PATCH";
  auto number = [](const std::ssub_match& m) -> std::optional<int64_t> {
    if (!m.matched) return std::nullopt;
    int64_t n = 0;  // an id too long for the store reads as 0, which no item has
    std::string digits = m.str();
    std::from_chars(digits.data(), digits.data() + digits.size(), n);
    return n;
  };
  std::smatch m;
  if (std::regex_match(call.route, m, list)) {
    if (read) return listing(store, call, number(m[1]), who);
    if (call.method == "POST" && !m[1].matched) return create(store, call, who);
  } else if (std::regex_match(call.route, m, batches) && edit) {
    return batch(store, call, number(m[1]), who, refuse);
  } else if (std::regex_match(call.route, m, one) && (read || edit)) {
    return m[2].matched ? item(store, call, number(m[1]), *number(m[2]), who, refuse)
                        : item(store, call, std::nullopt, *number(m[1]), who, refuse);
  } else if (std::regex_match(call.route, m, one) && call.method == "DELETE") {
    const bool force = param(call, "force") == "true" || param(call, "force") == "1";
    return m[2].matched ? remove(store, number(m[1]), *number(m[2]), force, who)
                        : remove(store, std::nullopt, *number(m[1]), force, who);
  }
  return error(404, "rest_no_route", "No route was found matching the URL and request method.");
}

}  // namespace

}  // namespace wcstand
