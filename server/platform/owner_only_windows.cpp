// Owner-only access lists (owner_only_windows.h), written in SDDL for the current
// user's identifier.
#include "platform/owner_only_windows.h"

#include <sddl.h>

#include <string>
#include <vector>

namespace owneronly {
namespace {

// The current user's security identifier as text ("S-1-5-21-..."); empty when unknown.
std::wstring user() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  std::wstring out;
  wchar_t* text = nullptr;
  if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
      ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
    out = text;
    LocalFree(text);
  }
  CloseHandle(token);
  return out;
}

}  // namespace

attributes make(bool folder) {
  attributes a;
  std::wstring sid = user();
  if (sid.empty()) return a;
  // P: not widened by the parent's entries; OICI: passed on to files and folders inside.
  std::wstring sddl = L"D:P(A;" + std::wstring(folder ? L"OICI" : L"") + L";FA;;;" + sid + L")";
  void* made = nullptr;
  if (ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &made, nullptr)) {
    a.descriptor.reset(made);
    a.sa.lpSecurityDescriptor = made;
  }
  return a;
}

}  // namespace owneronly
