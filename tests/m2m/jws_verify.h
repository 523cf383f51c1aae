// Test helpers that check a compact detached JWS the way a peer would:
// independently of the vault, with OpenSSL and the vault's public key.
#pragma once

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <string>
#include <vector>

namespace vel::m2m::testing {

inline std::string Base64URLDecode(std::string s) {
  for (char& c : s) {
    if (c == '-') c = '+';
    if (c == '_') c = '/';
  }
  size_t pad = (4 - s.size() % 4) % 4;
  s.append(pad, '=');
  std::string out(s.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()));
  if (n < 0) return "";
  out.resize(static_cast<size_t>(n) - pad);
  return out;
}

inline std::vector<std::string> SplitJWS(const std::string& jws) {
  std::vector<std::string> parts(1);
  for (char c : jws) {
    if (c == '.') {
      parts.emplace_back();
    } else {
      parts.back().push_back(c);
    }
  }
  return parts;
}

// True when sig is a valid RS256 signature of data under the PEM public key.
inline bool VerifyRS256(const std::string& public_pem, const std::string& data, const std::string& sig) {
  BIO* bio = BIO_new_mem_buf(public_pem.data(), static_cast<int>(public_pem.size()));
  EVP_PKEY* pkey = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  if (pkey == nullptr) return false;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  bool ok = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, pkey) == 1 &&
            EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(sig.data()), sig.size(),
                             reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
  EVP_MD_CTX_free(ctx);
  EVP_PKEY_free(pkey);
  return ok;
}

// Verifies a detached JWS over the three signed lines.
inline bool VerifyDetachedJWS(const std::string& public_pem, const std::string& jws, const std::string& digest,
                              const std::string& request_id, const std::string& date) {
  auto parts = SplitJWS(jws);
  if (parts.size() != 3 || !parts[1].empty()) return false;
  std::string payload = "digest: " + digest + "\nx-request-id: " + request_id + "\ndate: " + date;
  return VerifyRS256(public_pem, parts[0] + "." + payload, Base64URLDecode(parts[2]));
}

}  // namespace vel::m2m::testing
