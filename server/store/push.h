#pragma once
// The only routes that change the store: "/woo/update" writes prices and stock
// of chosen products and variations, "/woo/create-drafts" creates draft
// products. Both send their items in WooCommerce's batches (batch.h), each
// made once and never resent blindly, and keep what they wrote as the last
// push (push_record.h) so that it can be taken back.
//
// Both read {"items": [...]}; an integer field takes only a JSON integer (no
// fraction, no exponent), a text field only a text, and any item that breaks
// this fails the whole request with 400 and the reader's message before
// anything is sent. Settings that cannot be loaded answer 400 with `load`'s
// message; 409 while another write runs (`writeTurn`). Otherwise the reply is
// 200, whatever became of the items:
// {"details": [{"sku","ok"} plus "error" when not ok, and "changed" true for
// an item the store changed since the review], "failed", "success"}, plus
// "changed" (their count) when there are any, and "undo_error" when what was
// written could not be kept for undo. A sale price is sent only when it is
// above 0 and below the regular price. Item errors are batch.h's, or those below.

#include <mutex>
#include <optional>
#include <string_view>

#include "store/client.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

// The store's write turn (`client::writing`) for the operation labelled
// `label`, held while the lock lives. Refused at once, never waited for, while
// another write holds it: answers 409 "<label>: نوشتن دیگری در فروشگاه در جریان
// است؛ پس از پایان آن دوباره تلاش کنید." and gives nothing. So the push record
// always describes the last operation that wrote.
std::optional<std::unique_lock<std::mutex>> writeTurn(const client& c, httplib::Response& res, std::string_view label);

// The most items one update or drafts run takes; a body with more is refused
// before any of them is read, with "<label>: <count> کالا فرستاده شد؛ ...".
constexpr size_t mostWritten = 50'000;

namespace woo {

// Items {"woo_id","parent_id","kind","sku","name","regular_price","sale_price",
// "stock_status"} and, as the review showed the store's values,
// "site_regular_price", "site_sale_price" and "site_stock_status" (texts; each
// may be left out, and is then not compared). Each is written to "products"
// by "woo_id", or to "products/<parent_id>/variations" when "kind" is
// "variation" and "parent_id" is positive, with "regular_price" and
// "sale_price" as decimal texts ("" for no sale price, which clears one) and
// "stock_status" as given. Just before writing, every item is read afresh
// (fresh_read.h; a failed read answers 502 with its message and writes nothing):
// one the store no longer lists fails with "این کالا در فروشگاه پیدا نشد ...",
// one whose store values differ from those shown fails with "پس از تطبیق در
// فروشگاه تغییر کرده است و نوشته نشد: " and the differences (fresh_read.h), and
// neither is written. An item whose "woo_id" is 0 fails with "WooCommerce ID
// صفر است", a negative one with "WooCommerce ID نامعتبر است: <woo_id>", and
// sends nothing. The last push keeps each written item's values from before.
void update(const client& c, const httplib::Request& req, httplib::Response& res);

// Items {"sku","name","regular_price","sale_price","stock_status"}. Each is
// created in "products" with "status" "draft", the prices as decimal texts
// and "sale_price" left out when there is none. Before anything is written
// the store's largest product id is read, once: a draft is done only when the
// store's answer shows a product with a larger id, in the draft status, with
// the SKU and name sent (otherwise it fails with "فروشگاه به‌جای پیش‌نویس
// خواسته‌شده کالای دیگری را نشان داد (شناسه <id>)؛ ..."), and the done drafts
// are kept in the last push to be taken back. When that read fails the drafts
// are made all the same, but kept for none: "undo_error" says why.
void drafts(const client& c, const httplib::Request& req, httplib::Response& res);

}  // namespace woo
