#include "platform/shortcuts_windows.h"

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <string>
#include <system_error>

#include "platform/files.h"
#include "platform/own_path_windows.h"
#include "platform/question_windows.h"

namespace fs = std::filesystem;

namespace shortcuts {
namespace {

constexpr const wchar_t* linkName = L"Sarvel Price Manager.lnk";

// A COM pointer released when it goes.
template <class T>
struct com {
  T* p = nullptr;
  ~com() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
};

fs::path known(REFKNOWNFOLDERID id) {
  wchar_t* path = nullptr;
  fs::path out;
  if (SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &path) == S_OK) out = path;
  CoTaskMemFree(path);
  return out;
}

// The executable the shortcut at `link` starts; empty when it cannot be read.
fs::path target(const fs::path& link) {
  com<IShellLinkW> shell;
  com<IPersistFile> file;
  wchar_t path[MAX_PATH] = L"";
  if (CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                       reinterpret_cast<void**>(&shell.p)) != S_OK ||
      shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p)) != S_OK ||
      file->Load(link.c_str(), STGM_READ) != S_OK || shell->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH) != S_OK)
    return {};
  return path;
}

// Writes the shortcut at `link`, starting the executable from its own folder.
void make(const fs::path& link, const fs::path& exe) {
  com<IShellLinkW> shell;
  com<IPersistFile> file;
  if (CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                       reinterpret_cast<void**>(&shell.p)) != S_OK ||
      shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p)) != S_OK)
    return;
  shell->SetPath(exe.c_str());
  shell->SetWorkingDirectory(exe.parent_path().c_str());
  shell->SetIconLocation(exe.c_str(), 0);
  shell->SetDescription(L"Sarvel Price Manager");
  file->Save(link.c_str(), TRUE);
}

// Points an existing shortcut at `exe` when it names another path.
void mend(const fs::path& link, const fs::path& exe) {
  if (CompareStringOrdinal(target(link).c_str(), -1, exe.c_str(), -1, TRUE) != CSTR_EQUAL) make(link, exe);
}

}  // namespace

void place(const fs::path& keep) {
  const fs::path exe = ownPath();
  if (exe.empty()) return;
  const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  std::error_code ignored;
  if (const fs::path programs = known(FOLDERID_Programs); !programs.empty()) {
    const fs::path link = programs / linkName;
    fs::exists(link, ignored) ? mend(link, exe) : make(link, exe);
  }
  if (const fs::path desk = known(FOLDERID_Desktop); !desk.empty()) {
    const fs::path link = desk / linkName, asked = keep / "desktop-shortcut-asked";
    if (fs::exists(link, ignored)) {
      mend(link, exe);
    } else if (!fs::exists(asked, ignored)) {
      const bool wanted = askYesNo("میان‌بری برای Sarvel Price Manager روی میز کار ساخته شود؟");
      // Not remembered (a folder that cannot be written), it is asked again next time.
      (void)files::create(asked, wanted ? "yes" : "no");
      if (wanted) make(link, exe);
    }
  }
  if (com) CoUninitialize();
}

}  // namespace shortcuts
