// The throwaway TLS material of tls_linux.h, made with OpenSSL, which only the Linux build has.
#include "tls_linux.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace wcstand {

namespace {

// Lets unique_ptr free OpenSSL objects with their own free function, so every early return in
// issue and makeCert releases what was made.
template <class T, void (*release)(T*)>
struct Freer {
  void operator()(T* p) const { release(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Freer<X509, X509_free>>;

// Takes the earliest queued OpenSSL error, truncated to fit the 256-byte buffer, and prefixes what
// failed.
std::string sslError(const std::string& what) {
  char text[256];
  ERR_error_string_n(ERR_get_error(), text, sizeof text);
  return what + ": " + text;
}

// Signs a certificate for `key` named `name`; self-signed when `issuer` is null.
Certificate issue(EVP_PKEY* key, const char* name, X509* issuer, EVP_PKEY* issuerKey, long serial,
                  const std::vector<std::pair<int, const char*>>& extensions) {
  Certificate c(X509_new());
  X509_set_version(c.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(c.get()), serial);
  // Validity starts an hour in the past, so a client whose clock runs slightly behind still
  // accepts the certificate.
  X509_gmtime_adj(X509_getm_notBefore(c.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(c.get()), 86400);
  X509_set_pubkey(c.get(), key);
  X509_NAME* subject = X509_get_subject_name(c.get());
  X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
  X509_set_issuer_name(c.get(), issuer ? X509_get_subject_name(issuer) : subject);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The context names the issuer, or the certificate itself when self-signed, so the key
  // identifier extensions can refer to it. The server's authority key identifier needs the
  // authority's subject key identifier, which is why the authority is given one.
  X509V3_set_ctx(&ctx, issuer ? issuer : c.get(), c.get(), nullptr, nullptr, 0);
  for (const auto& [nid, value] : extensions) {
    X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    // A refused extension returns null. The caller then reports the queued OpenSSL error.
    if (!e) return nullptr;
    X509_add_ext(c.get(), e, -1);
    X509_EXTENSION_free(e);
  }
  if (!X509_sign(c.get(), issuerKey, EVP_sha256())) return nullptr;
  return c;
}

// Succeeds only when the writer returns 1 and the file closes cleanly, so an error that appears at
// close is caught as well. The file is closed even when the writer fails.
template <class Write>
bool writePem(const std::filesystem::path& path, Write write) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  bool ok = write(f) == 1;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

// The moved-from object is left with an empty dir, so its destructor removes nothing and the
// folder lives on in the new owner.
Cert::Cert(Cert&& other) noexcept
    : dir(std::exchange(other.dir, {})),
      ca(std::move(other.ca)),
      cert(std::move(other.cert)),
      key(std::move(other.key)) {}

// Swapping hands this object's old folder to other, whose destructor then removes it.
Cert& Cert::operator=(Cert&& other) noexcept {
  std::swap(dir, other.dir);
  std::swap(ca, other.ca);
  std::swap(cert, other.cert);
  std::swap(key, other.key);
  return *this;
}

Cert::~Cert() {
  std::error_code ignored;
  if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
}

std::expected<Cert, std::string> makeCert() {
  Key caKey(EVP_EC_gen("P-256")), serverKey(EVP_EC_gen("P-256"));
  if (!caKey || !serverKey) return std::unexpected(sslError("cannot make a key"));
  Certificate ca = issue(caKey.get(), "wcstand test authority", nullptr, caKey.get(), 1,
                         {{NID_basic_constraints, "critical,CA:TRUE"},
                          {NID_key_usage, "critical,keyCertSign,cRLSign"},
                          {NID_subject_key_identifier, "hash"}});
  if (!ca) return std::unexpected(sslError("cannot make the authority"));
  Certificate server = issue(serverKey.get(), "127.0.0.1", ca.get(), caKey.get(), 2,
                             {{NID_basic_constraints, "critical,CA:FALSE"},
                              {NID_key_usage, "critical,digitalSignature,keyEncipherment"},
                              {NID_ext_key_usage, "serverAuth"},
                              {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                              {NID_subject_key_identifier, "hash"},
                              {NID_authority_key_identifier, "keyid:always"}});
  if (!server) return std::unexpected(sslError("cannot make the server certificate"));

  std::string pattern = (std::filesystem::temp_directory_path() / "wcstand-tls-XXXXXX").string();
  // mkdtemp replaces the trailing X's in place, which is why the pattern is a writable string.
  if (!mkdtemp(pattern.data())) return std::unexpected("cannot make a temporary folder for the certificate");
  Cert out;
  out.dir = pattern;
  out.ca = out.dir / "ca.pem";
  out.cert = out.dir / "cert.pem";
  out.key = out.dir / "key.pem";
  bool written = writePem(out.ca, [&](FILE* f) { return PEM_write_X509(f, ca.get()); }) &&
                 writePem(out.cert, [&](FILE* f) { return PEM_write_X509(f, server.get()); }) &&
                 writePem(out.key, [&](FILE* f) {
                   return PEM_write_PrivateKey(f, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr);
                 });
  // Returning here destroys out, and its destructor removes the folder with whatever was already
  // written.
  if (!written) return std::unexpected("cannot write the certificate files in " + out.dir.string());
  return out;
}

}  // namespace wcstand
