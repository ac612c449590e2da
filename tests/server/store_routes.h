#pragma once
// Tests of the store routes on a running server: the stand-in, and settings
// that point at it kept in a private home.

#include "app.h"
#include "private_home.h"
#include "running_app.h"
#include "stand_fixture.h"

// The real store routes against the stand-in, the settings that point at it
// kept in a private home.
class store_routes : public private_home, public test_store {
 protected:
  no_bus headless;  // the secret sealed in the file, not in the user's keyring

  void saveSettings(const std::string& secret = "cs_test") {
    ASSERT_TRUE(save({stand.url(), "ck_test", secret}));
  }

  // Server options whose store routes use this fixture's client.
  options withStore() {
    options o;
    o.store = c;
    return o;
  }
};
