// The settings file on Windows: the secret under DPAPI, the Linux forms read
// as "no secret", an owner-only access list in place of modes 0700 and 0600,
// and a per-user folder whose path is not ASCII.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "connection.h"
#include "platform/owner_only_windows.h"
#include "platform/text_windows.h"
#include "private_home.h"

namespace fs = std::filesystem;

namespace {

// Fixture that reads and writes the settings file directly under root, so a test can plant a
// secret in any stored form or inspect what save wrote, without going through the program's own
// save.
class connection_windows : public private_home {
 protected:
  // The location is fixed under root/appdata. Tests that point APPDATA somewhere else build their
  // own path instead of calling this.
  fs::path file() const { return root / "appdata" / "SarvelPriceManager" / "woocommerce-readonly.json"; }
  // Returns the secret field exactly as it sits on disk, before any unprotection, so a test can
  // check its stored form such as the "dpapi:" prefix. at() throws if the field is absent.
  std::string storedSecret() const { return nlohmann::json::parse(slurp(file())).at("secret"); }
  // Writes url, key and the given secret verbatim, bypassing the program's save, so load meets
  // whatever form the test chooses.
  void store(const std::string& secret) {
    spit(file(), nlohmann::json{{"url", "https://shop.ir"}, {"key", "ck_1"}, {"secret", secret}}.dump());
  }
};

// The current user's identifier, as text.
std::wstring me() {
  // The user's SID is read in two passes. The first GetTokenInformation call, with a null buffer,
  // only reports the size needed; the second fills a buffer of that size.
  HANDLE token = nullptr;
  OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
  CloseHandle(token);
  wchar_t* text = nullptr;
  // The SID points into buffer, so it is converted while buffer is still alive. The returned
  // string is allocated by the system and released with LocalFree.
  ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text);
  std::wstring out = text;
  LocalFree(text);
  return out;
}

// The access list of a security descriptor in SDDL form, such as "D:P(A;OICI;FA;;;S-1-5-21-...)".
std::wstring accessList(PSECURITY_DESCRIPTOR sd) {
  wchar_t* text = nullptr;
  ConvertSecurityDescriptorToStringSecurityDescriptorW(sd, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr);
  // A failed conversion leaves text null. Substituting an empty string makes the comparison fail
  // with a readable mismatch instead of building a wstring from null.
  std::wstring out = text != nullptr ? text : L"";
  LocalFree(text);
  return out;
}

// Reads the DACL of the file or folder actually on disk. On failure it returns "unreadable", so
// the assertion shows a mismatch rather than stopping.
std::wstring accessList(const fs::path& path) {
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                            nullptr, &sd) != ERROR_SUCCESS)
    return L"unreadable";
  std::wstring out = accessList(sd);
  LocalFree(sd);
  return out;
}

// wine keeps no access list that a program sets on a Linux file system; it
// shows one of its own making.
bool underWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// The clear secret must appear in no file under the fixture's home; filesHolding returning an
// empty list shows this. The second save, with a different key and a blank secret, must leave the
// protected secret in place.
TEST_F(connection_windows, the_secret_is_kept_by_dpapi_and_out_of_the_file) {
  ASSERT_TRUE(savePosted({"shop.ir", "ck_1", "cs_in_dpapi"}, 19797));
  EXPECT_TRUE(storedSecret().starts_with("dpapi:")) << storedSecret();
  EXPECT_EQ(filesHolding("cs_in_dpapi"), std::vector<fs::path>{});
  EXPECT_EQ(load().c.secret, "cs_in_dpapi");
  ASSERT_TRUE(savePosted({"shop.ir", "ck_2", ""}, 19797));
  EXPECT_EQ(load().c.secret, "cs_in_dpapi") << "a blank secret keeps the stored one";
}

// A secret stored in clear text is still accepted on load. The next save, even with a blank secret
// field, rewrites it in the "dpapi:" form, and load still yields the same value.
TEST_F(connection_windows, a_secret_in_the_clear_is_used_then_stored_protected) {
  store("cs_from_an_old_file");
  EXPECT_TRUE(configured(load()));
  EXPECT_EQ(load().c.secret, "cs_from_an_old_file");
  ASSERT_TRUE(savePosted({"shop.ir", "ck_1", ""}, 19797));
  EXPECT_TRUE(storedSecret().starts_with("dpapi:")) << storedSecret();
  EXPECT_EQ(load().c.secret, "cs_from_an_old_file");
}

TEST_F(connection_windows, a_secret_kept_by_linux_reads_as_none) {
  // For each stored form, the key must stay readable while the secret reads as empty. The
  // connection must count as unconfigured, and the error must be exactly the fixed message.
  for (std::string stored : {"keyring:00000000-0000-4000-8000-000000000000", "sealed:AAAA"}) {
    SCOPED_TRACE(stored);
    store(stored);
    loaded l = load();
    EXPECT_FALSE(configured(l));
    EXPECT_EQ(l.c.secret, "");
    EXPECT_EQ(l.c.key, "ck_1");
    EXPECT_EQ(l.error, "تنظیمات اتصال: Consumer Secret در سیستم دیگری (لینوکس) نگه داشته شده و در ویندوز باز "
                       "نمی\u200cشود؛ Consumer Secret را دوباره وارد و ذخیره کنید.");
  }
}

// Checks the descriptors owneronly::make builds, without touching disk. The folder form (true)
// carries the inheritance flags and the file form (false) does not; both grant full file access
// (FA) to the current user alone.
TEST(owner_only, grants_the_user_alone_full_control) {
  const std::wstring user = me();
  // Protected (P): nothing inherited from a wider list above; a folder's entry
  // is passed on (OICI) to what is made inside it.
  EXPECT_EQ(accessList(owneronly::make(true).sa.lpSecurityDescriptor), L"D:P(A;OICI;FA;;;" + user + L")");
  EXPECT_EQ(accessList(owneronly::make(false).sa.lpSecurityDescriptor), L"D:P(A;;FA;;;" + user + L")");
}

TEST_F(connection_windows, folder_and_file_are_for_the_user_alone) {
  // APPDATA names two folders that do not exist yet, so save has to create each missing parent.
  // The test then checks the created parent as well as the final folder.
  scoped_env deeper("APPDATA", (root / "missing" / "parents").string());
  ASSERT_TRUE(save({"shop.ir", "ck_1", "cs_1"}));
  const fs::path folder = root / "missing" / "parents" / "SarvelPriceManager";
  // A single entry in the folder means save left nothing beside the settings file.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
      << "no temporary file is left behind";
  // The entry count above is checked before the skip, so it still holds under wine.
  if (underWine()) GTEST_SKIP() << "wine shows an access list of its own, whatever the program set";
  const std::wstring user = me();
  EXPECT_EQ(accessList(root / "missing"), L"D:P(A;OICI;FA;;;" + user + L")");
  EXPECT_EQ(accessList(folder), L"D:P(A;OICI;FA;;;" + user + L")");
  EXPECT_EQ(accessList(folder / "woocommerce-readonly.json"), L"D:P(A;;FA;;;" + user + L")");
}

// wintext::utf8 turns the wide path into UTF-8 for the environment variable. Save and load must
// then both reach a folder whose name is not ASCII, and the secret must read back.
TEST_F(connection_windows, a_persian_user_folder_works) {
  // C:\Users\علی\AppData\Roaming, as Windows names it for that user.
  const fs::path appdata = root / fs::path(L"\u0639\u0644\u06cc") / "AppData" / "Roaming";
  scoped_env persian("APPDATA", wintext::utf8(appdata));
  ASSERT_TRUE(save({"shop.ir", "ck_1", "cs_1"}));
  EXPECT_TRUE(fs::exists(appdata / "SarvelPriceManager" / "woocommerce-readonly.json"));
  loaded l = load();
  EXPECT_EQ(l.error, "");
  EXPECT_EQ(l.c.secret, "cs_1");
}

TEST_F(connection_windows, a_missing_file_is_reported_in_utf8) {
  // APPDATA names a folder that was never created, so load must fail. The message has to begin
  // with the UTF-8 form of the wide settings path followed by ": ", then carry at least one more
  // character.
  const fs::path appdata = root / fs::path(L"\u0639\u0644\u06cc");
  scoped_env persian("APPDATA", wintext::utf8(appdata));
  loaded l = load();
  const std::string path = wintext::utf8(appdata / "SarvelPriceManager" / "woocommerce-readonly.json");
  EXPECT_TRUE(l.error.starts_with(path + ": ")) << l.error;
  EXPECT_GT(l.error.size(), path.size() + 2) << "the system's message follows the path";
}

}  // namespace
