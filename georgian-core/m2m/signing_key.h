// The RSA private key that signs detached JWS: loaded from a PEM file (PKCS #1
// or PKCS #8 RSA) or generated in memory, and shared read-only by every thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vel::m2m {

class SigningKey {
 public:
  // Reads the first PEM block of the file at path and parses it as a PKCS #1
  // RSA private key, else as a PKCS #8 private key holding an RSA key.
  // Anything else (unreadable file, no PEM block, another key type) is none.
  static std::optional<SigningKey> FromPEMFile(const std::string& path);
  // A fresh 2048-bit RSA key from the system's random source; none when
  // generation fails.
  static std::optional<SigningKey> Generate();

  // RSASSA-PKCS1-v1_5 with SHA-256 over data; none when signing fails.
  std::optional<std::string> SignRS256(std::string_view data) const;
  // The public half as a PEM "PUBLIC KEY" block (SubjectPublicKeyInfo), so
  // a peer can verify what this key signs.
  std::string PublicKeyPEM() const;

 private:
  struct Impl;
  explicit SigningKey(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
  std::shared_ptr<const Impl> impl_;
};

// The vault's key: the file named by VEL_JWS_PRIVATE_KEY_FILE (trimmed) when
// it holds an RSA key, otherwise a freshly generated one that lives in memory
// only; none when even generation fails.
std::optional<SigningKey> LoadJWSSigningKey();

}  // namespace vel::m2m
