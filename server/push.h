#pragma once
// The only routes that change the store: "/woo/update" writes prices and stock
// of chosen products and variations, "/woo/create-drafts" creates draft
// products. Each item is one store request, made once and never retried.
//
// Both read {"items": [...]}; an integer field takes only a JSON integer (no
// fraction, no exponent), a text field only a text, and any item that breaks
// this fails the whole request with 400 and the reader's message before
// anything is sent. Settings that cannot be loaded answer 400 with `load`'s
// message. Otherwise the reply is 200, whatever became of the items:
// {"details": [{"sku","ok"} plus "error" when not ok], "failed", "success"}.
// A sale price is sent only when it is above 0 and below the regular price.
//
// An item is done only when the store answers 2xx with the JSON object of that
// item (for an update its "id", for a draft a new positive "id"). Otherwise its
// error is the client's message (a redirect included, see `req`), "HTTP
// <status>: <the whole trimmed reply body>" for a status outside 2xx, or, for a
// 2xx that confirms nothing (an HTML page, an empty body, a 204, other JSON),
// "فروشگاه تغییر را تأیید نکرد (پاسخ HTTP <status> اطلاعات این کالا نبود)؛ آن
// را در فروشگاه بررسی کنید." and " | پاسخ: <the trimmed body's first 300 bytes>"
// when there is a body.

#include "client.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace woo {

// Items {"woo_id","parent_id","kind","sku","name","regular_price","sale_price",
// "stock_status"}. Each is sent as PUT "products/<woo_id>", or
// "products/<parent_id>/variations/<woo_id>" when "kind" is "variation" and
// "parent_id" is positive, with "regular_price" and "sale_price" as decimal
// texts ("" for no sale price, which clears one) and "stock_status" as given.
// An item whose "woo_id" is 0 fails with "WooCommerce ID صفر است", a negative
// one with "WooCommerce ID نامعتبر است: <woo_id>", and sends nothing.
void update(const client& c, const httplib::Request& req, httplib::Response& res);

// Items {"sku","name","regular_price","sale_price","stock_status"}. Each is
// sent as POST "products" with "status" "draft", the prices as decimal texts
// and "sale_price" left out when there is none.
void drafts(const client& c, const httplib::Request& req, httplib::Response& res);

}  // namespace woo
