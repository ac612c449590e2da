#pragma once
// Throwaway TLS material for tests that need a store over HTTPS: a certificate authority of its
// own and a server certificate it signed, for 127.0.0.1 and localhost.

#include <expected>
#include <filesystem>
#include <string>

namespace wcstand {

// PEM files in a temporary folder, which goes away with the object.
struct Cert {
  std::filesystem::path dir;
  std::filesystem::path ca;    // the authority's certificate: what a client must trust
  std::filesystem::path cert;  // the server's certificate
  std::filesystem::path key;   // the server's private key

  Cert() = default;
  Cert(Cert&& other) noexcept;
  Cert& operator=(Cert&& other) noexcept;
  ~Cert();
};

// Makes a new authority and server certificate, valid from an hour ago for a day.
std::expected<Cert, std::string> makeCert();

}  // namespace wcstand
