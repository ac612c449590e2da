#pragma once
// JSON as the server speaks it. nlohmann::json holds values and parses request
// bodies; the text of every reply is written here, because the page and the
// store expect a form nlohmann's dump does not give (escapes, number form).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace json {

// The compact text of `v`, with no trailing newline (reply.h adds it):
// - object keys in ascending byte order (nlohmann::json keeps them so);
// - in strings, "<" ">" "&" as \u003c \u003e \u0026 and U+2028 U+2029 as
//   \u2028 \u2029, so the text is safe inside HTML; control characters escaped;
//   each byte that is not part of well-formed UTF-8 written as \ufffd;
// - numbers in the shortest digits that read back to the same double, laid
//   out as JavaScript does: an integral value below 1e21 in magnitude as plain
//   digits (4512, never 4512.0 or 4.512e+03), an exponent only below 1e-6 or
//   from 1e21 up ("1e+21", "1e-7"); -0 as 0; NaN and infinities, which JSON
//   lacks, as null.
// Any value is written, however deeply nested: the writer keeps a stack of its
// own instead of recursing.
std::string write(const nlohmann::json& v);

// The text of the object `object` with `key` added, holding the list of the
// values already written in `texts`: what `write` would give for the whole,
// without holding the list parsed.
std::string writeWith(const nlohmann::json& object, std::string_view key, const std::vector<std::string>& texts);

// Deepest nesting of lists and objects that `read` accepts. Requests and store
// replies nest a few levels; a product's meta data perhaps ten. Copying and
// comparing a value recurse (nlohmann's own code), so nothing deeper may
// enter: every value from outside the server comes through a reader below.
constexpr int deepest = 128;

// The first JSON value in `body`; whatever follows it is ignored, and a UTF-8
// byte order mark before it is passed over. An empty body or malformed JSON
// gives the parser's message; a first value nested deeper than `deepest` gives
// "json: lists and objects nested deeper than 128 levels" before any of it is
// parsed, the mark or no mark.
std::expected<nlohmann::json, std::string> read(std::string_view body);

// As `read`, for a list of objects of which only some keys matter: each
// object directly inside the list keeps only the keys in `keep` (every key
// when `keep` is empty), and the others are skipped as they are parsed, never
// held. Any other value is read whole. A list of more than `most` values fails
// with "json: a list of more than <most> values" as soon as the next one begins.
std::expected<nlohmann::json, std::string> readKeeping(std::string_view body, const std::vector<std::string>& keep,
                                                       size_t most = SIZE_MAX);

// How many elements the list under `key` of the top-level object in `body`
// holds, counted as the text is read, without building any of them; 0 when
// there is no such list (or no JSON: reading it says why).
size_t elements(std::string_view body, std::string_view key);

// As `read`, without ever holding the list under `key` of the top-level object
// whole: each of its elements goes to `each` as soon as it has been read, then
// is dropped. An object element keeps only the keys in `fields`; another
// element is read whole. Of the top-level object's other keys, a list or an
// object is kept empty (so that a reader of it still meets its kind). Gives
// the top-level value, that list left empty. Fails with the reader's message,
// with "json: \"<key>\" is given twice", or with the first message `each`
// returns (reading stops there).
std::expected<nlohmann::json, std::string> readEach(
    std::string_view body, std::string_view key, const std::vector<std::string>& fields,
    const std::function<std::optional<std::string>(const nlohmann::json&)>& each);

// What kind of value `v` is, in a message's words: "an object", "a list", "a
// string", "true or false", "null", "a number", "a number with a fraction or exponent".
std::string kind(const nlohmann::json& v);

// Typed fields of a request object. A missing key, a null value or a null
// `obj` gives the empty value ("", 0, empty list). A value of another kind, or
// an `obj` that is not an object, gives a message naming the key.
std::expected<std::string, std::string> text(const nlohmann::json& obj, std::string_view key);
// Only a number written without fraction or exponent is an integer: 12.0,
// 1e3 and "12" are refused, as is a value beyond the 64-bit range.
std::expected<std::int64_t, std::string> integer(const nlohmann::json& obj, std::string_view key);
// Any JSON number, as a double.
std::expected<double, std::string> number(const nlohmann::json& obj, std::string_view key);
std::expected<nlohmann::json::array_t, std::string> list(const nlohmann::json& obj, std::string_view key);

}  // namespace json
