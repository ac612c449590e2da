// The scheme, host and port an address leads to.
#include "origin.h"

#include <gtest/gtest.h>

namespace {

TEST(origin, reads_scheme_host_and_port) {
  const struct {
    const char* url;
    origin want;
  } cases[] = {
      {"https://shop.example", {"https", "shop.example", 443}},
      {"http://shop.example/wp-json/wc/v3/products?page=1", {"http", "shop.example", 80}},
      {"HTTPS://Shop.Example.:443/", {"https", "shop.example", 443}},
      {"http://shop.example:8080?x=1", {"http", "shop.example", 8080}},
      {"http://shop.example:#top", {"http", "shop.example", 80}},
      {"https://ck:cs@shop.example:8443/x", {"https", "shop.example", 8443}},
      {"https://a@b@shop.example/", {"https", "shop.example", 443}},
      {"http://[::1]:19797/woo/all", {"http", "[::1]", 19797}},
      {"http://[::1]/", {"http", "[::1]", 80}},
      {"http://shop.example:80x/", {"http", "shop.example", -1}},
      {"http://shop.example:99999/", {"http", "shop.example", -1}},
      {"ftp://shop.example/", {"ftp", "shop.example", 0}},
      {"shop.example", {"", "", 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(originOf(c.url), c.want) << c.url;
}

}  // namespace
