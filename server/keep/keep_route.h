#pragma once
// The "/keep/" routes: the page's road to the price list kept on disk (kept_list.h).
//   GET  /keep/summary           the kept list's summary, as kept_list::summary gives it
//   POST /keep/pictures          {"pictures": {name: data URL}}: {"ok": true}; 400 for a bad body
//   POST /keep/change            a change (keep::changeOf): {"revision"}; its refusal's status and JSON
//   GET  /keep/versions          the dated versions, newest first
//   GET  /keep/list[?version=]   the kept list, or one version, as the page's backup holds it; 404
//                                with the Persian reason when there is none

#include <map>
#include <memory>
#include <string>

#include "keep/kept_list.h"
#include "router.h"

namespace keep {

// The routes by path, each answering from `kept`.
std::map<std::string, router::handler, std::less<>> routes(std::shared_ptr<kept_list> kept);

}  // namespace keep
