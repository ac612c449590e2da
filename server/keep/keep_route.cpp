// The "/keep/" routes (keep_route.h).
#include "keep/keep_route.h"

#include "json.h"
#include "reply.h"

namespace keep {
namespace {

// A refusal with its own JSON: the page reads what to do next from it (send the whole list, the
// missing pictures, or ask the user), not only a message.
void refused(httplib::Response& res, const refusal& r) {
  uncompressed(res, json::write(r.reply) + "\n", "application/json; charset=utf-8");
  res.status = r.status;
}

}  // namespace

std::map<std::string, router::handler, std::less<>> routes(std::shared_ptr<kept_list> kept) {
  return {
      {"/keep/summary", [kept](const httplib::Request&, httplib::Response& res) { okText(res, kept->summary()); }},
      {"/keep/versions", [kept](const httplib::Request&, httplib::Response& res) { okText(res, kept->versions()); }},
      {"/keep/list",
       [kept](const httplib::Request& req, httplib::Response& res) {
         auto text = kept->list(req.get_param_value("version"));
         if (!text) return errj(res, 404, text.error());
         okWritten(res, std::move(*text));
       }},
      {"/keep/pictures",
       [kept](const httplib::Request& req, httplib::Response& res) {
         auto body = json::read(req.body);
         if (!body) return errj(res, 400, body.error());
         if (!body->is_object() || !body->contains("pictures")) return errj(res, 400, "json: expected {\"pictures\": {...}}");
         if (auto put = kept->putPictures((*body)["pictures"]); !put) return errj(res, 400, put.error());
         okText(res, {{"ok", true}});
       }},
      {"/keep/change",
       [kept](const httplib::Request& req, httplib::Response& res) {
         auto body = json::read(req.body);
         if (!body) return errj(res, 400, body.error());
         auto c = changeOf(*body);
         if (!c) return errj(res, 400, c.error());
         auto revision = kept->apply(*c);
         if (!revision) return refused(res, revision.error());
         okText(res, {{"revision", *revision}});
       }},
  };
}

}  // namespace keep
