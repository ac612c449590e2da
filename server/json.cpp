// The reply writer and the bounded readers of json.h: texts escaped for HTML, numbers
// written as JavaScript writes them, nesting measured before anything is parsed.
#include "json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <sstream>

namespace json {
namespace {

// Length of the well-formed UTF-8 sequence that starts at s[i], or 0 when the
// byte there does not start one (stray continuation, overlong form, surrogate,
// beyond U+10FFFF, or cut short).
size_t sequence(std::string_view s, size_t i) {
  auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  auto second = static_cast<unsigned char>(s[i + 1]);
  if (second < lo || second > hi) return 0;
  for (size_t k = 2; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

void hex4(std::string& out, unsigned v) {
  static constexpr char digits[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += digits[(v >> shift) & 0xF];
}

void string(std::string& out, std::string_view s) {
  out += '"';
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t n = sequence(s, i);
    if (n == 0) {
      hex4(out, 0xFFFD);
      i += 1;
      continue;
    }
    if (n == 3 && c == 0xE2 && s[i + 1] == '\x80' && (s[i + 2] == '\xA8' || s[i + 2] == '\xA9')) {
      hex4(out, s[i + 2] == '\xA8' ? 0x2028 : 0x2029);
    } else if (n > 1) {
      out.append(s.substr(i, n));
    } else {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '<': case '>': case '&': hex4(out, c); break;
        default:
          if (c < 0x20) hex4(out, c);
          else out += static_cast<char>(c);
      }
    }
    i += n;
  }
  out += '"';
}

void number(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  if (v == 0) {  // -0 included: its sign carries no meaning here
    out += '0';
    return;
  }
  // The shortest digits that read back to `v`, laid out as JavaScript lays
  // out a number: plain below 1e21 and from 1e-6 up, an exponent outside.
  char buf[32];
  std::string_view sci(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific).ptr - buf);
  if (sci.front() == '-') {
    out += '-';
    sci.remove_prefix(1);
  }
  auto e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e)) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  std::from_chars(sci.data() + e + 2, sci.data() + sci.size(), exponent);
  if (sci[e + 1] == '-') exponent = -exponent;
  const int k = static_cast<int>(digits.size()), n = exponent + 1;  // v = 0.digits * 10^n
  if (k <= n && n <= 21) {
    out += digits + std::string(n - k, '0');
  } else if (0 < n && n <= 21) {
    out += digits.substr(0, n) + '.' + digits.substr(n);
  } else if (-6 < n && n <= 0) {
    out += "0." + std::string(-n, '0') + digits;
  } else {
    out += digits.substr(0, 1);
    if (k > 1) out += '.' + digits.substr(1);
    out += (n > 0 ? "e+" : "e-") + std::to_string(std::abs(n - 1));
  }
}

// Written with a stack of its own rather than by recursion, so that no value,
// however deeply nested, can exhaust the thread's stack.
void value(std::string& out, const nlohmann::json& root) {
  struct open {
    const nlohmann::json* v;
    nlohmann::json::const_iterator next;
  };
  std::vector<open> stack;
  auto begin = [&out, &stack](const nlohmann::json& v) {
    switch (v.type()) {
      case nlohmann::json::value_t::object: out += '{'; stack.push_back({&v, v.cbegin()}); break;
      case nlohmann::json::value_t::array: out += '['; stack.push_back({&v, v.cbegin()}); break;
      case nlohmann::json::value_t::string: string(out, v.get_ref<const std::string&>()); break;
      case nlohmann::json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; break;
      case nlohmann::json::value_t::number_integer: out += std::to_string(v.get<std::int64_t>()); break;
      case nlohmann::json::value_t::number_unsigned: out += std::to_string(v.get<std::uint64_t>()); break;
      case nlohmann::json::value_t::number_float: number(out, v.get<double>()); break;
      default: out += "null";  // null; binary and discarded never come from a parse
    }
  };
  begin(root);
  while (!stack.empty()) {
    open& top = stack.back();
    const bool object = top.v->is_object();
    if (top.next == top.v->cend()) {
      out += object ? '}' : ']';
      stack.pop_back();
      continue;
    }
    if (top.next != top.v->cbegin()) out += ',';
    if (object) {
      string(out, top.next.key());
      out += ':';
    }
    const nlohmann::json& item = *top.next++;
    begin(item);  // may grow the stack: `top` is not used after this
  }
}

}  // namespace

std::string kind(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::array: return "a list";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::boolean: return "true or false";
    case nlohmann::json::value_t::number_float: return "a number with a fraction or exponent";
    case nlohmann::json::value_t::null: return "null";
    default: return "a number";
  }
}

namespace {

std::unexpected<std::string> wrong(std::string_view key, std::string_view want, const nlohmann::json& got) {
  return std::unexpected("json: \"" + std::string(key) + "\" must be " + std::string(want) + ", not " +
                         kind(got));
}

// Whether the first JSON value of `text` nests lists and objects more than
// `deepest` levels. Brackets inside strings do not count, and the scan stops
// where the first value ends, as reading does. Linear and not recursive, so
// that it can look at any input before anything else does. It reads the very
// bytes the reader will: the reader passes over a UTF-8 byte order mark at the
// start of its input, and so does this scan (a second mark is malformed JSON
// to both).
bool tooDeep(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) return true;
    } else if (depth == 0 && c != ' ' && c != '\t' && c != '\n' && c != '\r') {
      return false;  // the first value is not a list or an object
    } else if (c == ']' || c == '}') {
      if (--depth == 0) return false;
    } else if (c == '"') {
      inString = true;
    }
  }
  return false;
}

// The value under `key`, or nullptr when absent (missing key, null value or
// null object); an error when `obj` is something other than an object.
std::expected<const nlohmann::json*, std::string> field(const nlohmann::json& obj, std::string_view key) {
  if (obj.is_null()) return nullptr;
  if (!obj.is_object())
    return std::unexpected("json: expected an object holding \"" + std::string(key) + "\", not " + kind(obj));
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return nullptr;
  return &*it;
}

}  // namespace

// nlohmann ends a parse error with "; last read: '<text>'", a quote of the
// input. The input may be a settings file or a request carrying the consumer
// secret, and the message travels back in replies, so the quote is dropped.
static std::string without_excerpt(std::string message) {
  auto at = message.find("; last read:");
  if (at != std::string::npos) message.erase(at);
  return message;
}

std::string writeWith(const nlohmann::json& object, std::string_view key, const std::vector<std::string>& texts) {
  size_t size = 2 + key.size() + 4 + 1;  // and room for the newline a reply adds, so it is never copied
  for (const auto& t : texts) size += t.size() + 1;
  std::string out;
  out.reserve(size);
  out += '{';
  auto member = [&out](std::string_view k) {
    if (out.size() > 1) out += ',';
    value(out, nlohmann::json(std::string(k)));
    out += ':';
  };
  bool placed = false;
  auto list = [&] {
    member(key);
    out += '[';
    for (size_t i = 0; i < texts.size(); ++i) (i ? out += ',' : out) += texts[i];
    out += ']';
    placed = true;
  };
  for (const auto& [k, v] : object.items()) {
    if (!placed && key < std::string_view(k)) list();
    member(k);
    value(out, v);
  }
  if (!placed) list();
  out += '}';
  return out;
}

namespace {

// Ends a reading early, with its reason.
struct halted {
  std::string why;
};

// The first value of `body` as `read`'s stream reading parses it (not
// strict, so it stops after the first value), each value passing `filter`
// (nlohmann's parser callback) as it is read; a filter may end the reading
// by throwing `halted`.
std::expected<nlohmann::json, std::string> parsedThrough(std::string_view body,
                                                          const nlohmann::json::parser_callback_t& filter) {
  nlohmann::json v;
  try {
    nlohmann::detail::parser<nlohmann::json, nlohmann::detail::iterator_input_adapter<const char*>>(
        nlohmann::detail::input_adapter(body.data(), body.data() + body.size()), filter)
        .parse(false, v);
  } catch (const halted& h) {
    return std::unexpected(h.why);
  } catch (const nlohmann::json::exception& e) {
    return std::unexpected(without_excerpt(e.what()));
  }
  return v;
}

}  // namespace

std::expected<nlohmann::json, std::string> readKeeping(std::string_view body, const std::vector<std::string>& keep,
                                                       size_t most) {
  if (tooDeep(body))
    return std::unexpected("json: lists and objects nested deeper than " + std::to_string(deepest) + " levels");
  // Depth 1 is a value directly inside the outer list, depth 2 a key of an object there.
  size_t values = 0;
  return parsedThrough(body, [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    using event_t = nlohmann::json::parse_event_t;
    if (depth == 1 && (event == event_t::object_start || event == event_t::array_start || event == event_t::value) &&
        ++values > most)
      throw halted{"json: a list of more than " + std::to_string(most) + " values"};
    if (depth != 2 || event != event_t::key || keep.empty()) return true;
    return std::find(keep.begin(), keep.end(), parsed.get_ref<const std::string&>()) != keep.end();
  });
}

namespace {

// Counts, as the text is read, the elements of the list under one key of the
// top-level object; builds nothing.
struct counter : nlohmann::json_sax<nlohmann::json> {
  std::string_view wanted;
  size_t depth = 0, count = 0;
  bool atKey = false, inList = false;

  // A value begins at the current depth.
  void value() {
    if (inList && depth == 2) ++count;
    atKey = false;
  }
  bool null() override { return value(), true; }
  bool boolean(bool) override { return value(), true; }
  bool number_integer(number_integer_t) override { return value(), true; }
  bool number_unsigned(number_unsigned_t) override { return value(), true; }
  bool number_float(number_float_t, const string_t&) override { return value(), true; }
  bool string(string_t&) override { return value(), true; }
  bool binary(binary_t&) override { return value(), true; }
  bool start_object(std::size_t) override { return value(), ++depth, true; }
  bool start_array(std::size_t) override {
    const bool list = atKey && depth == 1;
    value();
    ++depth;
    if (list) inList = true;
    return true;
  }
  bool end_object() override { return --depth, true; }
  bool end_array() override {
    if (--depth == 1) inList = false;
    return true;
  }
  bool key(string_t& k) override {
    atKey = depth == 1 && k == wanted;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};


}  // namespace

size_t elements(std::string_view body, std::string_view key) {
  counter c;
  c.wanted = key;
  (void)nlohmann::json::sax_parse(body.begin(), body.end(), &c, nlohmann::json::input_format_t::json, false);
  return c.count;
}

std::expected<nlohmann::json, std::string> readEach(
    std::string_view body, std::string_view key, const std::vector<std::string>& fields,
    const std::function<std::optional<std::string>(const nlohmann::json&)>& each) {
  if (tooDeep(body))
    return std::unexpected("json: lists and objects nested deeper than " + std::to_string(deepest) + " levels");
  // Depth 1 holds the top-level object's keys and values, depth 2 the list's
  // elements, depth 3 the keys of an element that is an object.
  std::string top;
  bool inList = false, listed = false;
  std::map<std::string, nlohmann::json::value_t> hollow;  // the other keys' lists and objects, kept empty
  using event = nlohmann::json::parse_event_t;
  auto callback = [&](int depth, event e, nlohmann::json& parsed) {
    if (depth == 1 && e == event::key) {
      top = parsed.get<std::string>();
      return true;
    }
    if (depth == 1 && (e == event::object_start || e == event::array_start)) {
      if (e == event::array_start && top == key) {
        if (listed) throw halted{"json: \"" + std::string(key) + "\" is given twice"};
        inList = listed = true;
        return true;
      }
      hollow[top] = e == event::array_start ? nlohmann::json::value_t::array : nlohmann::json::value_t::object;
      return false;
    }
    if (depth == 1 && e == event::array_end && inList) {
      inList = false;
      return true;
    }
    if (!inList) return true;
    if (depth == 3 && e == event::key)
      return std::find(fields.begin(), fields.end(), parsed.get_ref<const std::string&>()) != fields.end();
    if (depth == 2 && (e == event::object_end || e == event::array_end || e == event::value)) {
      if (auto refused = each(parsed)) throw halted{std::move(*refused)};
      return false;  // handed on, not kept
    }
    return true;
  };
  auto v = parsedThrough(body, callback);
  if (!v) return v;
  if (v->is_object())
    for (const auto& [k, kind] : hollow) (*v)[k] = nlohmann::json(kind);
  return v;
}

std::string write(const nlohmann::json& v) {
  std::string out;
  value(out, v);
  return out;
}

std::expected<nlohmann::json, std::string> read(std::string_view body) {
  if (tooDeep(body))
    return std::unexpected("json: lists and objects nested deeper than " + std::to_string(deepest) + " levels");
  // The stream reader stops after the first value, which the whole-text parse would not.
  std::istringstream in{std::string(body)};
  nlohmann::json v;
  try {
    in >> v;
  } catch (const nlohmann::json::exception& e) {
    return std::unexpected(without_excerpt(e.what()));
  }
  return v;
}

std::expected<std::string, std::string> text(const nlohmann::json& obj, std::string_view key) {
  auto f = field(obj, key);
  if (!f) return std::unexpected(f.error());
  if (!*f) return "";
  if (!(*f)->is_string()) return wrong(key, "a string", **f);
  return (*f)->get<std::string>();
}

std::expected<std::int64_t, std::string> integer(const nlohmann::json& obj, std::string_view key) {
  auto f = field(obj, key);
  if (!f) return std::unexpected(f.error());
  if (!*f) return 0;
  const auto& v = **f;
  if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max())
    return std::unexpected("json: \"" + std::string(key) + "\" is beyond the integer range");
  if (!v.is_number_integer()) return wrong(key, "an integer", v);
  return v.get<std::int64_t>();
}

std::expected<double, std::string> number(const nlohmann::json& obj, std::string_view key) {
  auto f = field(obj, key);
  if (!f) return std::unexpected(f.error());
  if (!*f) return 0.0;
  if (!(*f)->is_number()) return wrong(key, "a number", **f);
  return (*f)->get<double>();
}

std::expected<nlohmann::json::array_t, std::string> list(const nlohmann::json& obj, std::string_view key) {
  auto f = field(obj, key);
  if (!f) return std::unexpected(f.error());
  if (!*f) return nlohmann::json::array_t{};
  if (!(*f)->is_array()) return wrong(key, "a list", **f);
  return (*f)->get<nlohmann::json::array_t>();
}

}  // namespace json
