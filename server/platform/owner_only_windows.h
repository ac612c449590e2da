#pragma once
// The Windows form of modes 0700 and 0600: a protected access list that grants
// the current user, and no one else, full control.
#include <windows.h>

#include <memory>

namespace owneronly {

struct descriptor_free {
  void operator()(void* p) const { LocalFree(p); }
};

// Security attributes to create a file (`folder` false) or a folder with, and
// the descriptor they point to; a folder's entry is inherited by what is made
// in it. Empty when the user's identity cannot be read.
struct attributes {
  SECURITY_ATTRIBUTES sa{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  std::unique_ptr<void, descriptor_free> descriptor;
  SECURITY_ATTRIBUTES* get() { return descriptor ? &sa : nullptr; }
};
attributes make(bool folder);

}  // namespace owneronly
