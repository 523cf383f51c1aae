#include "support/crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <vector>

#include "support/encoding.h"

namespace vel::support {
namespace {

// Fetched once: with EVP_sha256() OpenSSL 3 fetches the implementation from
// its provider store again on every call (an implicit fetch).
const EVP_MD* sha256Algorithm() {
  static EVP_MD* const md = EVP_MD_fetch(nullptr, "SHA2-256", nullptr);
  return md;
}

}  // namespace

std::string SHA256(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(data.data(), data.size(), digest, &len, sha256Algorithm(), nullptr);
  return std::string(reinterpret_cast<const char*>(digest), len);
}

std::string SHA256Hex(std::string_view data) { return HexEncode(SHA256(data)); }

std::string HMACSHA256Hex(std::string_view key, std::string_view data) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  // HMAC() treats a null key pointer as "no key"; an empty key must still be
  // an (empty) key, so point at a valid byte.
  static const unsigned char kNoBytes = 0;
  const void* key_ptr = key.empty() ? static_cast<const void*>(&kNoBytes) : key.data();
  HMAC(sha256Algorithm(), key_ptr, static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
       data.size(), mac, &len);
  return HexEncode(std::string_view(reinterpret_cast<const char*>(mac), len));
}

std::string RandomHexUpper(size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  // Without randomness two identifiers could collide; there is no sound
  // way on from here.
  if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) std::abort();
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(bytes * 2);
  for (unsigned char b : raw) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 0x0F];
  }
  return hex;
}

}  // namespace vel::support
