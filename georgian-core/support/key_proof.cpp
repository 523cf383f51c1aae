/*
 * Makes and checks HMAC-based proofs that a party holds a key, each bound to a nonce.
 */
#include "support/key_proof.h"

#include <openssl/crypto.h>

#include "support/crypto.h"
#include "support/strings.h"

namespace vel::support {

namespace {

constexpr std::string_view kLabel = "vel-officer-key-proof:";

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

std::string NewKeyProofNonce() { return RandomHexUpper(16); }

std::string KeyProof(std::string_view key, std::string_view nonce) {
  // The nonce is upper-cased before hashing, so both sides get the same proof even if its letters
  // changed case on the way.
  return HMACSHA256Hex(key, std::string(kLabel) + ToUpper(nonce));
}

bool IsKeyProofNonce(std::string_view nonce) {
  if (nonce.size() < 16 || nonce.size() > 128) return false;
  for (char c : nonce) {
    if (!isHexDigit(c)) return false;
  }
  return true;
}

// The comparison is exact, so proofs that differ only in letter case do not match.
bool SameKeyProof(std::string_view a, std::string_view b) {
  // Digests of equal length: neither the text nor its length shows in the
  // time taken.
  const std::string da = SHA256(a);
  const std::string db = SHA256(b);
  return CRYPTO_memcmp(da.data(), db.data(), da.size()) == 0;
}

}  // namespace vel::support
