#pragma once
// Taking back the last push (push_record.h) from the page: "/woo/last-push" says
// what there is to take back, "/woo/undo" does it.

#include "store/client.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace woo {

// Answers {"count", "kind", "time", "url"} of the kept push ("count" 0 and
// nothing else when there is none); 500 with the reader's message when the
// file cannot be read.
void lastPush(const httplib::Request& req, httplib::Response& res);

// Takes back the kept push, after reading its items afresh: an update's items
// get their earlier regular price, sale price and stock status back (in
// batches, as batch::update sends them), a drafts run's products still drafts
// with the prices and stock they were made with are deleted for good (so their
// SKUs can be used again). An item the store changed since the push, or
// no longer has, is left as it is and reported ("changed" true). Answers
// {"details": [{"sku","name","ok"} plus "error" and "changed"], "failed",
// "success"}; afterwards only the items that failed for another reason are
// kept, to be tried again. 400 when there is nothing to take back or the push
// went to another store than the one now set, 400 with `load`'s message
// without settings, 502 when the items cannot be read, 409 while another write
// runs (`writeTurn`).
void undo(const client& c, const httplib::Request& req, httplib::Response& res);

}  // namespace woo
