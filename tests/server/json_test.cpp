// The reply writer's canonical form, and reading bodies: first value only, nesting
// bounded, typed fields.
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "json.h"

namespace {

// One row for the writer: a label, a value built in code, and the exact text json::write must
// produce for it.
struct written {
  const char* name;
  nlohmann::json value;
  std::string text;
};

TEST(json, writes_the_canonical_form) {
  const written cases[] = {
      {"keys in byte order", {{"b", 1}, {"a", 2}, {"Z", 3}, {"\xc3\xa9", 4}}, R"({"Z":3,"a":2,"b":1,"é":4})"},
      {"nested, empty containers", nlohmann::json::array({{{"b", nlohmann::json::array()}, {"a", nullptr}, {"c", nlohmann::json::object()}}}),
       R"([{"a":null,"b":[],"c":{}}])"},
      {"literals", nlohmann::json::array({true, false, nullptr}), "[true,false,null]"},
      {"html characters", "<b>&amp;</b>", R"("\u003cb\u003e\u0026amp;\u003c/b\u003e")"},
      {"line and paragraph separators", "a\u2028b\u2029c", R"("a\u2028b\u2029c")"},
      {"quote, backslash, controls", "\"\\\n\r\t\b\f\x01\x1f", R"("\"\\\n\r\t\b\f\u0001\u001f")"},
      {"slash and DEL as they are", "a/b\x7f", "\"a/b\x7f\""},
      {"Persian with ZWNJ kept", "نمی‌شود", "\"نمی‌شود\""},
      {"four-byte character kept", "\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},
      {"stray byte", "a\xff" "b", R"("a\ufffdb")"},
      {"cut-short sequence", "\xe2\x82x", R"("\ufffd\ufffdx")"},
      {"sequence cut at the end", "\xc3", R"("\ufffd")"},
      {"overlong slash", "\xc0\xaf", R"("\ufffd\ufffd")"},
      {"surrogate", "\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
      {"invalid UTF-8 in a key", {{"k\xff", 1}}, R"({"k\ufffd":1})"},
      {"store id as integer", 4512, "4512"},
      {"store id as double", 4512.0, "4512"},
      {"negative integral double", -17.0, "-17"},
      {"integral double below 1e21", 1e20, "100000000000000000000"},
      {"largest double below 1e21", 999999999999999900000.0, "999999999999999900000"},
      {"1e21", 1e21, "1e+21"},
      {"-1e21", -1e21, "-1e+21"},
      {"fraction", 0.1, "0.1"},
      {"price with fraction", 123456.789, "123456.789"},
      {"negative zero", -0.0, "0"},
      {"huge", 1.5e300, "1.5e+300"},
      {"largest double", std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {"1e-6 in plain digits", 0.000001, "0.000001"},
      {"below 1e-6", 1e-7, "1e-7"},
      {"smallest double", 5e-324, "5e-324"},
      {"big int64", 9007199254740993LL, "9007199254740993"},
      {"uint64 max", std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
      {"NaN", std::nan(""), "null"},
      {"infinity", std::numeric_limits<double>::infinity(), "null"},
  };
  // The row's name is streamed into the failure message, so one failing row can be picked out
  // among the many.
  for (const auto& c : cases) EXPECT_EQ(json::write(c.value), c.text) << c.name;
}

// Values that the writer escapes or reformats must parse back equal: the separator, 1e21 written
// as 1e+21, and 4512.0 written as 4512. nlohmann::json compares numbers by value across integer
// and floating kinds, so the integer 4512 read back equals 4512.0.
TEST(json, writes_text_that_reads_back_to_the_same_value) {
  const nlohmann::json v = {{"name", "<i>\u2028"}, {"prices", {0.1, 1e21, 4512.0, 1e-7}}};
  auto back = json::read(json::write(v));
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, v);
}

// One row for the reader: the body, then either the canonical text the value must rewrite to, or
// null together with a fragment the error message must contain.
struct parsed {
  const char* name;
  const char* body;
  const char* value;  // as written, or nullptr when reading must fail
  const char* error;  // a part of the message when it fails
};

// Only the first complete value is taken. Whatever follows it, even the start of a second value,
// is ignored. A body holding no complete value fails with the parser's own message.
TEST(json, reads_the_first_value_only) {
  const parsed cases[] = {
      {"object", R"({"b":[1,2.5],"a":"x"})", R"({"a":"x","b":[1,2.5]})", nullptr},
      {"trailing text ignored", R"({"a":1} and more)", R"({"a":1})", nullptr},
      {"second value ignored", R"({"a":1}{"a":2)", R"({"a":1})", nullptr},
      {"leading space", "  [1]", "[1]", nullptr},
      {"empty body", "", nullptr, "unexpected end of input"},
      {"blank body", " \n", nullptr, "unexpected end of input"},
      {"cut short", R"({"a":[1,2)", nullptr, "unexpected end of input"},
      {"malformed", "{a:1}", nullptr, "parse error"},
  };
  for (const auto& c : cases) {
    auto v = json::read(c.body);
    if (c.value) {
      ASSERT_TRUE(v) << c.name << ": " << v.error();
      // Comparing canonical written text makes key order in the body irrelevant; for example, b
      // before a still yields {"a":"x","b":[1,2.5]}.
      EXPECT_EQ(json::write(*v), c.value) << c.name;
    } else {
      ASSERT_FALSE(v) << c.name;
      EXPECT_NE(v.error().find(c.error), std::string::npos) << c.name << ": " << v.error();
    }
  }
}

// `depth` lists, one inside the other, around `inner`.
std::string nested(int depth, const std::string& inner = "") {
  // For example, nested(2, "x") gives "[[x]]", and nested(0) gives an empty string.
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

// The UTF-8 byte order mark, which the reader passes over at the start of a body.
const std::string bom = "\xEF\xBB\xBF";

// Both read and readKeeping must refuse excessive depth with one fixed message. Lists and objects
// count alike: 127 lists around an object make 128 levels and pass, while 128 lists around one
// make 129 and fail. Brackets inside strings do not count, even after an escaped quote. Text after
// the first complete value is not measured, but a leading byte order mark and blanks do not hide a
// deep body.
TEST(json, refuses_deep_nesting_before_parsing) {
  const std::string refused = "json: lists and objects nested deeper than 128 levels";
  const struct {
    const char* name;
    std::string body;
    bool read;
  } cases[] = {
      {"at the limit", nested(128), true},
      {"objects and lists at the limit", nested(127, R"({"a":1})"), true},
      {"one level more", nested(129), false},
      {"an object one level more", nested(128, R"({"a":1})"), false},
      {"a million levels", nested(1'000'000), false},
      {"deep in a product id", R"({"products":[{"id":)" + nested(20'000) + "}]}", false},
      {"brackets inside a string", R"({"a":")" + std::string(1000, '[') + R"("})", true},
      {"an escaped quote in a string", R"({"a":"\"[[[[","b":)" + nested(120) + "}", true},
      {"deep text after the first value", "[1] " + nested(1000), true},
      {"deep text after a first scalar", R"("x")" + nested(1000), true},
      {"a byte order mark before a million levels", bom + nested(1'000'000), false},
      {"a byte order mark before a deep product id", bom + R"({"products":[{"id":)" + nested(20'000) + "}]}", false},
      {"a byte order mark before the limit", bom + nested(128), true},
      {"blanks after a byte order mark, then one level more", bom + " \n" + nested(129), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto v = json::read(c.body);
    // readKeeping is fed the same bodies, so its separate entry point must apply the same limit
    // and return the same message.
    auto kept = json::readKeeping(c.body, {"id"});
    if (c.read) {
      EXPECT_TRUE(v) << v.error();
      EXPECT_TRUE(kept) << kept.error();
    } else {
      ASSERT_FALSE(v);
      EXPECT_EQ(v.error(), refused);
      ASSERT_FALSE(kept);
      EXPECT_EQ(kept.error(), refused);
    }
  }
}

// One mark at the very start is skipped, and the value after it reads as though the mark were
// absent. A second mark, or a mark after whitespace, makes the body unreadable.
TEST(json, reads_past_a_byte_order_mark_as_past_nothing) {
  const std::pair<std::string, const char*> cases[] = {
      {bom + R"({"a":[1]})", R"({"a":[1]})"},
      {bom + "  [2]", "[2]"},
      {bom + "\"x\"", "\"x\""},
      {bom + bom + "[1]", nullptr},  // a second mark is no JSON
      {" " + bom + "[1]", nullptr},  // nor is one after a blank
  };
  for (const auto& [body, want] : cases) {
    SCOPED_TRACE(body);
    auto v = json::read(body);
    if (!want) {
      EXPECT_FALSE(v);
      continue;
    }
    ASSERT_TRUE(v) << v.error();
    EXPECT_EQ(json::write(*v), want);
  }
}

TEST(json, writes_values_nested_deeper_than_reading_allows) {
  // Built in code, as no read could give it; the writer must not recurse.
  constexpr int depth = 1'000'000;
  nlohmann::json v = nlohmann::json::array();
  // The value is built from the inside out. Each pass wraps the previous value in a new
  // one-element array, moving it so the growing tree is not copied. The starting array plus depth
  // - 1 wraps gives depth arrays, which matches nested(depth).
  for (int i = 1; i < depth; ++i) v = nlohmann::json::array({std::move(v)});
  EXPECT_EQ(json::write(v), nested(depth));
  nlohmann::json o = nlohmann::json::object();
  // Three passes give three levels of objects. The expected text shows keys sorted at every level,
  // with "a" before "b", even though "b" is inserted first.
  for (int i = 0; i < 3; ++i) o = {{"b", 1}, {"a", std::move(o)}};
  EXPECT_EQ(json::write(o), R"({"a":{"a":{"a":{},"b":1},"b":1},"b":1})");
}

// Each typed reader, its result written as JSON so that one table holds them all.
using reader = std::function<std::expected<nlohmann::json, std::string>(const nlohmann::json&, std::string_view)>;

// Adapts a typed reader that returns expected<T> into one that returns expected<json>. A success
// is wrapped in nlohmann::json and the error text passes through unchanged, so readers of
// different types fit in one table.
template <class F>
reader written_by(F read) {
  return [read](const nlohmann::json& obj, std::string_view key) -> std::expected<nlohmann::json, std::string> {
    auto v = read(obj, key);
    if (!v) return std::unexpected(v.error());
    return nlohmann::json(*v);
  };
}

// One row for a typed read: the reader, a body, the key to read, and the canonical text of the
// result or null when the read must fail.
struct field {
  const char* name;
  reader read;
  const char* body;
  const char* key;
  const char* value;  // as written, or nullptr when the field is refused
};

// The rows pin these rules. A missing or null field gives the empty value of its type: "", 0 or
// []. A null body reads as having no fields, while a list body fails. A field of the wrong type
// fails. integer accepts only JSON integers within int64, refusing 12.0 and 1e3 even though they
// are whole, while number accepts both integers and fractions.
TEST(json, reads_typed_fields) {
  const auto text = written_by(json::text), integer = written_by(json::integer),
             number = written_by(json::number), list = written_by(json::list);
  const field cases[] = {
      {"text", text, R"({"sku":"A-1"})", "sku", R"("A-1")"},
      {"text missing", text, R"({})", "sku", R"("")"},
      {"text null", text, R"({"sku":null})", "sku", R"("")"},
      {"text given a number", text, R"({"sku":5})", "sku", nullptr},
      {"unknown keys ignored", text, R"({"sku":"A","extra":{"deep":[1]}})", "sku", R"("A")"},
      {"integer", integer, R"({"id":4512})", "id", "4512"},
      {"negative integer", integer, R"({"id":-3})", "id", "-3"},
      {"integer missing", integer, R"({"sku":"A"})", "id", "0"},
      {"integer given a fraction", integer, R"({"id":12.5})", "id", nullptr},
      {"integer given 12.0", integer, R"({"id":12.0})", "id", nullptr},
      {"integer given an exponent", integer, R"({"id":1e3})", "id", nullptr},
      {"integer given a string", integer, R"({"id":"12"})", "id", nullptr},
      {"integer given true", integer, R"({"id":true})", "id", nullptr},
      {"integer beyond int64", integer, R"({"id":9223372036854775808})", "id", nullptr},
      {"largest integer", integer, R"({"id":9223372036854775807})", "id", "9223372036854775807"},
      {"number with fraction", number, R"({"price":12.5})", "price", "12.5"},
      {"number integral", number, R"({"price":7})", "price", "7"},
      {"number missing", number, R"({})", "price", "0"},
      {"number given a string", number, R"({"price":"7"})", "price", nullptr},
      {"list", list, R"({"items":[1,{"a":2}]})", "items", R"([1,{"a":2}])"},
      {"list missing", list, R"({})", "items", "[]"},
      {"list null", list, R"({"items":null})", "items", "[]"},
      {"list given an object", list, R"({"items":{}})", "items", nullptr},
      {"null body", text, "null", "sku", R"("")"},
      {"body not an object", text, "[1]", "sku", nullptr},
  };
  for (const auto& c : cases) {
    auto obj = json::read(c.body);
    ASSERT_TRUE(obj) << c.name;
    auto v = c.read(*obj, c.key);
    if (c.value) {
      ASSERT_TRUE(v) << c.name << ": " << v.error();
      EXPECT_EQ(json::write(*v), c.value) << c.name;
    } else {
      ASSERT_FALSE(v) << c.name;
      // A refused field's message must contain the key in double quotes, for example "id" in the
      // integer rows.
      EXPECT_NE(v.error().find("\"" + std::string(c.key) + "\""), std::string::npos)
          << c.name << ": the message should name the key: " << v.error();
    }
  }
}

}  // namespace
