// The replies of reply.h, every body sent uncompressed, memory given back after a large one.
#include "reply.h"

#include <memory>

#include "json.h"
#include "platform/system.h"

namespace {

constexpr const char* json_type = "application/json; charset=utf-8";

// A reply this long follows a catalog read, which leaves much memory free.
constexpr size_t large = 1 << 20;

void send(httplib::Response& res, int status, const nlohmann::json& v, const char* type) {
  res.status = status;
  uncompressed(res, json::write(v) + "\n", type);
}

}  // namespace

void errj(httplib::Response& res, int status, const std::string& message) {
  send(res, status, {{"error", message}}, json_type);
}

void errjClosing(httplib::Response& res, int status, const std::string& message) {
  closing(res, status, json::write({{"error", message}}) + "\n", json_type);
}

void closing(httplib::Response& res, int status, std::string body, const std::string& type) {
  res.status = status;
  res.set_header("Connection", "close");
  auto kept = std::make_shared<const std::string>(std::move(body));
  // httplib 0.11 closes a kept-alive connection only when writing a reply
  // fails, so the writer owns up to a failure once every byte is out.
  res.set_content_provider(kept->size(), type, [kept](size_t offset, size_t length, httplib::DataSink& sink) {
    sink.write(kept->data() + offset, length);
    return false;
  });
}

void okJson(httplib::Response& res, const nlohmann::json& v) { send(res, 200, v, json_type); }

void okText(httplib::Response& res, const nlohmann::json& v) { send(res, 200, v, "text/plain; charset=utf-8"); }

void okWritten(httplib::Response& res, std::string text) {
  res.status = 200;
  uncompressed(res, std::move(text) + "\n", "text/plain; charset=utf-8");
}

void uncompressed(httplib::Response& res, std::string body, const std::string& type) {
  // httplib compresses a body, but never one given by a provider of known length.
  auto kept = std::make_shared<std::string>(std::move(body));
  const size_t size = kept->size();
  const std::string* text = kept.get();
  res.set_content_provider(
      size, type,
      [text](size_t offset, size_t length, httplib::DataSink& sink) { return sink.write(text->data() + offset, length); },
      [kept, size](bool) mutable {
        kept.reset();
        if (size >= large) giveBack();
      });
}
