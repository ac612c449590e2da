// The SKU match key, linking posted products to site items, and the "/woo/match" route
// (match.h).
#include "store/match.h"

#include <unordered_map>

#include "connection_route.h"
#include "json.h"
#include "reply.h"
#include "store/operations.h"
#include "store/scan.h"
#include "unicode.h"

namespace {

// What a character of the replacement table becomes; nullptr when it is not in the table.
const char* replacement(char32_t c) {
  // Indexed by a digit's offset from its script's zero.
  static const char* const digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  switch (c) {
    case 0x200C: case 0x200D: case 0x200E: case 0x200F: case 0xFEFF: return "";
    case 0x2013: case 0x2014: case 0x2212: return "-";
    default: break;
  }
  // U+06F3 is 3 past U+06F0, so it gives digits[3], "3".
  if (c >= 0x06F0 && c <= 0x06F9) return digits[c - 0x06F0];
  if (c >= 0x0660 && c <= 0x0669) return digits[c - 0x0660];
  return nullptr;
}

// Every entry of the table is one character, so one pass over the characters
// replaces from left to right without scanning a replacement again.
std::string replaced(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t c = 0;
    // A length of 0 is taken as bytes that form no character: that one byte is copied as it is and
    // never looked up, and the loop still moves on.
    size_t n = unicode::decode(s, i, c);
    size_t length = n > 0 ? n : 1;
    if (const char* r = n > 0 ? replacement(c) : nullptr)
      out += r;
    else
      out.append(s.substr(i, length));
    i += length;
  }
  return out;
}

constexpr const char* texts[] = {"sku", "name", "status"};
constexpr const char* numbers[] = {"price", "sitePrice", "discountPrice", "wholesalePrice", "consumerPrice", "stock"};
constexpr const char* wooKeys[] = {"id",         "parent_id",  "kind",         "name",        "price",
                                   "regular_price", "sale_price", "stock_status", "manage_stock"};

// The match key of a site item or posted record; a missing or non-text "sku" is empty.
std::string keyOf(const nlohmann::json& item) {
  auto sku = item.find("sku");
  return sku != item.end() && sku->is_string() ? normSKU(sku->get_ref<const std::string&>()) : "";
}

}  // namespace

std::string normSKU(std::string_view sku) {
  return unicode::lower(unicode::trim(replaced(unicode::trim(sku))));
}

std::expected<posting, std::string> readPosted(std::string_view body) {
  // The count is taken before any product is read, so an oversized list is refused without
  // building any record.
  if (const size_t count = json::elements(body, "products"); count > mostPosted)
    return std::unexpected("تطبیق قیمت و موجودی: " + unicode::persianNumber(static_cast<long long>(count)) +
                           " کالا فرستاده شد؛ تطبیق در هر بار تا " +
                           unicode::persianNumber(static_cast<long long>(mostPosted)) + " کالا انجام می‌شود.");
  // The keys given to `readEach`, built once on the first call and shared by later ones.
  static const std::vector<std::string> fields = [] {
    std::vector<std::string> f(std::begin(texts), std::end(texts));
    f.insert(f.end(), std::begin(numbers), std::end(numbers));
    f.push_back("id");
    return f;
  }();
  std::vector<nlohmann::json> posted;
  // Returning a message ends the read with it; returning nullopt keeps the record just built.
  auto doc = json::readEach(body, "products", fields, [&posted](const nlohmann::json& p) -> std::optional<std::string> {
    nlohmann::json record = nlohmann::json::object();
    for (const char* key : texts) {
      auto value = json::text(p, key);
      if (!value) return value.error();
      record[key] = std::move(*value);
    }
    for (const char* key : numbers) {
      auto value = json::number(p, key);
      if (!value) return value.error();
      record[key] = *value;
    }
    auto id = p.find("id");  // any value, passed back as it came
    record["id"] = id != p.end() ? *id : nlohmann::json();
    posted.push_back(std::move(record));
    return std::nullopt;
  });
  if (!doc) return std::unexpected(doc.error());
  // "scan_at" comes from the document `readEach` returns; a failure here fails the whole post.
  auto scanAt = json::integer(*doc, "scan_at");
  if (!scanAt) return std::unexpected(scanAt.error());
  if (auto products = json::list(*doc, "products"); !products) return std::unexpected(products.error());
  return posting{std::move(posted), *scanAt};
}

matching classify(std::vector<nlohmann::json> posted, const std::vector<std::string>& siteItems) {
  // Each key's "woo" values, taken from the item's text once.
  std::unordered_map<std::string, nlohmann::json> index;
  for (const auto& text : siteItems) {
    // A text that does not parse becomes null; its key is empty, so it is never indexed.
    nlohmann::json item = json::read(text).value_or(nullptr);
    if (std::string key = keyOf(item); !key.empty()) {
      nlohmann::json woo = nlohmann::json::object();
      for (const char* k : wooKeys) {
        auto v = item.find(k);
        // Only the `wooKeys` fields are copied, each as null when the item lacks it.
        woo[k] = v != item.end() ? *v : nlohmann::json();
      }
      index[std::move(key)] = std::move(woo);  // later items win
    }
  }

  matching m;
  for (auto& record : posted) {
    const std::string key = keyOf(record);
    // Empty keys are never indexed, so the empty check comes first and an empty key always lands
    // in "no_sku".
    auto found = index.find(key);
    if (key.empty()) {
      record["state"] = "no_sku";
      ++m.noSku;
    } else if (found == index.end()) {
      record["state"] = "not_found";
      ++m.notFound;
    } else {
      record["state"] = "matched";
      record["woo"] = found->second;
      ++m.matched;
    }
    // Records keep the posted order, and each one adds to exactly one of the three counts.
    m.items.push_back(std::move(record));
  }
  return m;
}

namespace woo {

void match(const client& c, const httplib::Request& req, httplib::Response& res) {
  auto posted = readPosted(req.body);
  if (!posted) return errj(res, 400, posted.error());
  auto to = connection(res);
  if (!to) return;
  auto kept = c.last->of(*to);
  // A kept scan is reused only when its read time in milliseconds equals the page's "scan_at"; any
  // other value forces a fresh scan.
  if (kept && millis(kept->at) != posted->scanAt) kept.reset();  // not the read the page holds
  const bool reused = kept.has_value();
  if (!kept) {
    auto read = rescan(c, *to);
    // The stop check comes before the error check, so a stopped scan answers `stoppedStatus`
    // rather than 502.
    if (answerStop(*c.op, res)) return;
    if (!read) return errj(res, 502, read.error());
    kept = std::move(*read);
  }
  const scan& s = *kept->items;
  // Taken before the posted products are moved into `classify`.
  const long long total = static_cast<long long>(posted->products.size());
  matching m = classify(std::move(posted->products), s.items);
  nlohmann::json reply = nlohmann::json::object();
  reply["summary"] = {{"matched", m.matched},
                      {"no_sku", m.noSku},
                      {"not_found", m.notFound},
                      {"site_total", static_cast<long long>(s.items.size()) - s.variations},
                      {"total", total},
                      {"variation_groups_skipped", s.skipped},
                      {"variations", s.variations}};
  reply["items"] = std::move(m.items);
  reply["scan"] = {{"at", millis(kept->at)}, {"reused", reused}};
  // The scan's item texts are added as "site_items" through `writeWith` rather than as members of
  // `reply`.
  okWritten(res, json::writeWith(reply, "site_items", s.items));
}

}  // namespace woo
