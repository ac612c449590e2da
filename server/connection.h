#pragma once
// The store connection record: the store's address and its REST API
// credentials, kept in one settings file in the per-user settings folder,
// owner-only, the secret protected (platform/secret.h). Every use reads the file
// afresh, so a save takes effect at once; a save replaces the file whole.

#include <expected>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

// The store connection: the store's address and its REST API credentials.
struct conn {
  std::string url;
  std::string key;
  std::string secret;  // in the clear here only; never in a reply, a message or the file
};

// The folder of the connection settings file: "SarvelPriceManager" in the
// per-user settings root (see platform/userdirs.h). Creates it and any missing
// parents, owner-only (0700), on every call; a failure to create is not
// reported here and surfaces as the read or write error of the file.
std::filesystem::path dir();

// The connection settings file: "woocommerce-readonly.json" in `dir()`.
std::filesystem::path cfg();

// What `load` found.
struct loaded {
  conn c;             // the fields that could be read; the rest empty
  std::string error;  // why the rest could not be read; empty when all was
};

// Reads the settings file afresh, opening the protected secret. `error` is:
// "<path>: <the system's message>" when the file cannot be read (fields
// empty); the JSON reader's message when it is not JSON (fields empty) or when
// a field has the wrong kind (the other fields filled); a Persian sentence
// opening "تنظیمات اتصال: " when the stored secret can no longer be opened
// (the secret empty, address and key filled). Keys other than the three are
// ignored. A secret stored in the clear by an older version is used as it is.
loaded load();

// True when the file was read whole and gave a non-empty secret.
bool configured(const loaded& l);

// Reads "url", "key" and "secret" of `doc`, the file's object or a posted one,
// into `c`; a field of another kind is left as it was. Returns the first
// field's failure in the JSON reader's words (json::text), "" when none failed.
std::string readFields(const nlohmann::json& doc, conn& c);

// Writes the settings file as a whole, replacing any previous file in one step
// (a reader meets the old file or the new one, never a mixture); a failure
// leaves the old file as it was. The address is stored normalised: Unicode
// white space trimmed at both ends, every trailing "/" removed, and "https://"
// put in front unless it begins with "http://" or "https://" (in any case). The
// key is stored unchanged, the secret protected (platform/secret.h), empty when
// empty. Fails with "<path>: <the system's message>", inside a Persian sentence
// when the folder itself cannot be made (the path is then the part that failed). When the secret changes,
// the keyring entry of the old one is released once the new file is in place; a
// read begun just before may then find that entry gone and fail as a read does.
std::expected<void, std::string> save(const conn& c);

// Why a save from the page was not made.
struct unsaved {
  bool refused;         // true: the posted settings cannot be saved as they are; false: the file could not be written
  std::string message;  // Persian when refused; `save`'s message otherwise
};

// A save from the page: `save`, after these checks, each refused with a
// Persian message:
// - an address (as `save` normalises it) holding "?" or "#" cannot take the
//   REST path after it;
// - an address naming this server itself, 127.0.0.1 or localhost on
//   `ownPort`, would have the store routes call themselves;
// - an empty posted secret keeps the stored one only while the address keeps
//   the stored one's scheme, host and port: a stored secret never follows the
//   address to another server. An empty or unreadable stored secret stays empty.
std::expected<void, unsaved> savePosted(conn posted, int ownPort);
