// The store's pictures against the stand-in: taken from the store's own origin only, without its
// credentials, through redirects that stay there, at most 2 MB, images alone; and the
// "/woo/pictures" route that fetches several side by side.
#include "store/pictures.h"

#include <gtest/gtest.h>

#include <future>

#include "store_routes.h"

using nlohmann::json;
using wcstand::Fault;

namespace {

// Each uploaded file is served under this path, so every address below is built as a base URL plus
// `uploads` plus the name given to `upload`.
const std::string uploads = "/wp-content/uploads/";
// Picture bytes that begin with the PNG file signature and end with marker text; a case whose
// expected bytes equal these expects the type "image/png".
const std::string png = "\x89PNG\r\n\x1a\n-a-picture-";

class store_pictures : public stand_fixture {};

// Each case asks `storePicture` for one address and checks three things: how many requests reached
// this store, that none reached `other`, and what came back (the bytes and type, or the exact
// error).
TEST_F(store_pictures, are_taken_from_the_store_alone_and_without_its_credentials) {
  // A second store on its own port serves the same picture, so any request that leaves this
  // store's origin shows up in its log.
  wcstand::Stand other;
  ASSERT_TRUE(other.start());
  other.upload("tea.png", png, "image/png");
  stand.upload("2024/03/tea.png", png, "image/png");
  // One byte over `pictureMost`, against `whole.jpg` at exactly `pictureMost`, so the limit is
  // inclusive: the 2 MB case passes and the one beyond fails.
  stand.upload("2024/03/huge.jpg", std::string(pictureMost + 1, 'x'), "image/jpeg");
  stand.upload("2024/03/whole.jpg", std::string(pictureMost, 'y'), "image/jpeg");
  // A file with a `.png` name but an HTML content type, so acceptance rests on the Content-Type
  // header and not on the file name.
  stand.upload("2024/03/page.png", "<html></html>", "text/html; charset=UTF-8");
  const std::string store = stand.url();
  const std::string tea = store + uploads + "2024/03/tea.png";
  // The port is kept so the same origin can be rebuilt with a different host spelling, host or
  // scheme.
  const std::string port = std::to_string(stand.port());
  const std::string elsewhere = other.url() + uploads + "tea.png";
  // Builds a fault that answers requests for `moved.png` with a 302 to `to`. `times` is left at -1
  // in every case, so the circular case is redirected on each hop.
  auto moved = [](std::string to, int times = -1) {
    return Fault{.when = {.path = "/wp-content/uploads/moved\\.png"}, .times = times, .status = 302,
                 .headers = {{"Location", std::move(to)}}};
  };
  struct {
    const char* name;
    std::string address;
    std::vector<Fault> faults;
    // Redirect hops count. For example, "moved within the store" is 2 (`moved.png`, then
    // `tea.png`), and "moved in circles" is 6 (the first request plus five followed redirects
    // before giving up).
    size_t requests;      // that reached the store
    std::string error;    // "" when the picture came
    std::string bytes = png;
  } cases[] = {
      {"of the store", tea, {}, 1, ""},
      {"of the store, its host in capitals", "HTTP://127.0.0.1:" + port + uploads + "2024/03/tea.png", {}, 1, ""},
      {"of another host", "http://localhost:" + port + uploads + "2024/03/tea.png", {}, 0,
       "نشانی عکس بیرون از فروشگاه است: http://localhost:" + port + uploads + "2024/03/tea.png"},
      {"of another port", elsewhere, {}, 0, "نشانی عکس بیرون از فروشگاه است: " + elsewhere},
      {"of another scheme", "https://127.0.0.1:" + port + uploads + "2024/03/tea.png", {}, 0,
       "نشانی عکس بیرون از فروشگاه است: https://127.0.0.1:" + port + uploads + "2024/03/tea.png"},
      {"no web address", "file:///etc/passwd", {}, 0, "نشانی عکس بیرون از فروشگاه است: file:///etc/passwd"},
      {"moved within the store", store + uploads + "moved.png", {moved(uploads + "2024/03/tea.png")}, 2, ""},
      {"moved to another port", store + uploads + "moved.png", {moved(elsewhere)}, 1,
       "فروشگاه عکس را به نشانی دیگری فرستاد: " + elsewhere},
      {"moved in circles", store + uploads + "moved.png", {moved(uploads + "moved.png")}, 6,
       "فروشگاه عکس را بیش از ۵ بار پیاپی هدایت کرد: " + store + uploads + "moved.png"},
      {"missing", store + uploads + "none.png", {}, 1, "فروشگاه عکس را نداد (HTTP 404): " + store + uploads + "none.png"},
      {"no image", store + uploads + "2024/03/page.png", {}, 1,
       "پاسخ فروشگاه عکس نبود (text/html): " + store + uploads + "2024/03/page.png"},
      {"of 2 MB", store + uploads + "2024/03/whole.jpg", {}, 1, "", std::string(pictureMost, 'y')},
      {"beyond 2 MB", store + uploads + "2024/03/huge.jpg", {}, 1,
       "عکس از ۲ مگابایت بزرگ‌تر است: " + store + uploads + "2024/03/huge.jpg"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Faults and both logs are cleared for each case, so a redirect rule or a request count from
    // one case cannot leak into the next.
    stand.clearFaults();
    stand.clearLog();
    other.clearLog();
    for (const auto& f : k.faults) stand.fault(f);
    // `c` and `to` come from `stand_fixture`; a refused address must fail before any request is
    // made, which is why the off-origin cases expect 0 requests.
    auto got = storePicture(c, to, k.address);
    EXPECT_TRUE(other.log().empty()) << "a request left the store";
    const auto log = stand.log();
    EXPECT_EQ(log.size(), k.requests);
    // Every hop, redirects included, must go out without the store's Authorization header and must
    // ask only for images.
    for (const auto& e : log) {
      EXPECT_EQ(e.header("Authorization"), "");
      EXPECT_EQ(e.header("Accept"), "image/*");
    }
    if (!k.error.empty()) {
      ASSERT_FALSE(got);
      EXPECT_EQ(got.error(), k.error);
      continue;
    }
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(got->type, k.bytes == png ? "image/png" : "image/jpeg");
    // Compared with `EXPECT_TRUE` instead of `EXPECT_EQ`, so a mismatch does not print two
    // megabytes of bytes.
    EXPECT_TRUE(got->bytes == k.bytes);
  }
}

// Stopping the operation before the call makes `storePicture` return `stoppedRead` without sending
// anything.
TEST_F(store_pictures, none_is_asked_for_once_the_user_stopped) {
  stand.upload("tea.png", png, "image/png");
  c.op->stop();
  auto got = storePicture(c, to, stand.url() + uploads + "tea.png");
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error(), stoppedRead);
  EXPECT_TRUE(stand.log().empty());
}

class pictures_route : public store_routes {};

TEST_F(pictures_route, answers_each_address_in_order_fetched_side_by_side) {
  stand.upload("a.png", png, "image/png");
  // The charset parameter on the JPEG's content type is not in the expected reply's "type", which
  // is plain "image/jpeg".
  stand.upload("b.jpg", "jpeg bytes", "image/jpeg; charset=binary");
  saveSettings();
  running_app server(withStore());
  // Four held at once: the lanes of one operation, all in flight together.
  stand.hold({.path = "/wp-content/uploads/.*"});
  const json asked = {{"addresses",
                       {stand.url() + uploads + "a.png", stand.url() + uploads + "b.jpg",
                        stand.url() + uploads + "none.png", "http://localhost:1/x.png", stand.url() + uploads + "a.png"}}};
  // Posted on its own thread because the store holds the picture requests and the call would block
  // until `release`.
  auto posted = std::async(std::launch::async, [&] {
    return server.client().Post("/woo/pictures", asked.dump(), "application/json");
  });
  // Four requests held at the same moment proves they were fetched side by side and not one after
  // another.
  ASSERT_TRUE(stand.waitHeld(4));
  stand.release();
  auto res = posted.get();
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  // The reply for `a.png`, expected twice: at the first position and again for the repeated
  // address at the end, so the pictures come back in the order asked.
  const json a = {{"data", "iVBORw0KGgotYS1waWN0dXJlLQ=="}, {"type", "image/png"}};
  EXPECT_EQ(json::parse(res->body),
            (json{{"pictures",
                   {a,
                    {{"data", "anBlZyBieXRlcw=="}, {"type", "image/jpeg"}},
                    {{"error", "فروشگاه عکس را نداد (HTTP 404): " + stand.url() + uploads + "none.png"}},
                    {{"error", "نشانی عکس بیرون از فروشگاه است: http://localhost:1/x.png"}},
                    a}}}));
  for (const auto& e : stand.log()) EXPECT_EQ(e.header("Authorization"), "");
}

// A list one longer than `picturesAsked`, a list that is not an array, and a non-string element
// must each get a 400 with its own error, and nothing may be requested from the store.
TEST_F(pictures_route, refuses_a_body_that_is_no_list_of_a_few_addresses) {
  saveSettings();
  running_app server(withStore());
  json many = {{"addresses", json::array()}};
  // The `<=` gives `picturesAsked + 1` addresses, the smallest count over the limit.
  for (size_t i = 0; i <= picturesAsked; ++i) many["addresses"].push_back(stand.url() + uploads + "a.png");
  struct {
    const char* name;
    std::string body;
    std::string error;
  } cases[] = {
      {"too many", many.dump(), "عکس‌ها در هر درخواست تا ۱۲ عکس گرفته می‌شوند."},
      {"no list", R"({"addresses": "a.png"})", R"(json: expected {"addresses": [...]})"},
      {"an address that is no text", R"({"addresses": [1]})", "json: an address is not a text"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    auto res = server.client().Post("/woo/pictures", k.body, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    EXPECT_EQ(json::parse(res->body), (json{{"error", k.error}}));
  }
  EXPECT_TRUE(stand.log().empty());
}

}  // namespace
