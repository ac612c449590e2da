// The replies of the store routes: one JSON value and a newline, labelled.
#include <functional>

#include <gtest/gtest.h>

#include "reply.h"

namespace {

// The bytes httplib sends for `res`, read the way it reads them.
std::string sent(const httplib::Response& res) {
  // httplib keeps a body written through a content provider out of res.body, so this drives the
  // provider with a sink that appends every chunk; with no provider the result is empty.
  std::string out;
  httplib::DataSink sink;
  sink.write = [&](const char* data, size_t size) {
    out.append(data, size);
    return true;
  };
  // Offset 0 and the declared content_length_ ask the provider for the whole body in one call.
  if (res.content_provider_) res.content_provider_(0, res.content_length_, sink);
  return out;
}

struct replied {
  const char* name;
  std::function<void(httplib::Response&)> write;
  int status;
  const char* type;
  const char* body;
};

TEST(reply, writes_one_object_and_a_newline_with_its_label) {
  const nlohmann::json found = {{"items", nlohmann::json::array()}, {"count", 2}};
  const replied cases[] = {
      {"errj", [](auto& res) { errj(res, 502, "تست اتصال: <خطا>"); }, 502, "application/json; charset=utf-8",
       "{\"error\":\"تست اتصال: \\u003cخطا\\u003e\"}\n"},
      {"okJson", [&](auto& res) { okJson(res, found); }, 200, "application/json; charset=utf-8",
       "{\"count\":2,\"items\":[]}\n"},
      {"okText", [&](auto& res) { okText(res, found); }, 200, "text/plain; charset=utf-8", "{\"count\":2,\"items\":[]}\n"},
  };
  for (const auto& c : cases) {
    httplib::Response res;
    c.write(res);
    EXPECT_EQ(res.status, c.status) << c.name;
    EXPECT_EQ(res.get_header_value("Content-Type"), c.type) << c.name;
    EXPECT_EQ(sent(res), c.body) << c.name;
  }
}

}  // namespace
