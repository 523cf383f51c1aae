/*
 * Loads or generates an RSA private key, signs bytes with it through OpenSSL and exports its
 * public half. Loading takes the file text to the DER bytes of one PEM block, tries two parsers on
 * them in turn and ends with a check that the key is RSA. Both ways of making a key hand the raw
 * EVP_PKEY to an Impl held by shared_ptr, so copies of a SigningKey share one key and the last of
 * them frees it. Failures come back as nullopt or an empty string.
 */
#include "m2m/signing_key.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <fstream>
#include <iterator>

#include "support/environment.h"
#include "support/strings.h"

namespace vel::m2m {

// Sole owner of the EVP_PKEY. Copying is deleted because two destructors would free the same key.
struct SigningKey::Impl {
  EVP_PKEY* pkey;
  explicit Impl(EVP_PKEY* k) : pkey(k) {}
  ~Impl() { EVP_PKEY_free(pkey); }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
};

namespace {

struct BIODeleter {
  void operator()(BIO* b) const { BIO_free(b); }
};
struct OpenSSLDeleter {
  void operator()(void* p) const { OPENSSL_free(p); }
};

// The DER bytes of the first PEM block in text, whatever its label.
std::optional<std::string> firstPEMBlock(const std::string& text) {
  // The BIO reads text in place without copying it, so text must outlive it.
  std::unique_ptr<BIO, BIODeleter> bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
  if (!bio) return std::nullopt;
  char* name = nullptr;
  char* header = nullptr;
  unsigned char* data = nullptr;
  long len = 0;
  if (PEM_read_bio(bio.get(), &name, &header, &data, &len) != 1) return std::nullopt;
  // OpenSSL allocated these buffers, so they go back through OPENSSL_free, even if building the
  // string throws.
  std::unique_ptr<char, OpenSSLDeleter> name_owner(name), header_owner(header);
  std::unique_ptr<unsigned char, OpenSSLDeleter> data_owner(data);
  return std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(len));
}

EVP_PKEY* parsePKCS1RSA(const std::string& der) {
  // d2i moves the pointer it is given, so it gets a local one; der stays intact for the second
  // parser.
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  // With the type fixed to RSA this reads the RSAPrivateKey structure.
  return d2i_PrivateKey(EVP_PKEY_RSA, nullptr, &p, static_cast<long>(der.size()));
}

EVP_PKEY* parsePKCS8(const std::string& der) {
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  PKCS8_PRIV_KEY_INFO* info = d2i_PKCS8_PRIV_KEY_INFO(nullptr, &p, static_cast<long>(der.size()));
  if (info == nullptr) return nullptr;
  // The new key does not depend on info, which is therefore freed whether or not the conversion
  // worked.
  EVP_PKEY* key = EVP_PKCS82PKEY(info);
  PKCS8_PRIV_KEY_INFO_free(info);
  return key;
}

}  // namespace

std::optional<SigningKey> SigningKey::FromPEMFile(const std::string& path) {
  std::ifstream in(support::PathFromUTF8(path), std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto der = firstPEMBlock(text);
  if (!der) return std::nullopt;
  EVP_PKEY* key = parsePKCS1RSA(*der);
  if (key == nullptr) key = parsePKCS8(*der);
  // Only RSA keys sign RS256; a PKCS #8 block may hold any algorithm.
  if (key != nullptr && EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) {
    EVP_PKEY_free(key);
    key = nullptr;
  }
  if (key == nullptr) {
    ERR_clear_error();  // leave no stale parse errors for the next OpenSSL user on this thread
    return std::nullopt;
  }
  return SigningKey(std::make_shared<const Impl>(key));
}

std::optional<SigningKey> LoadJWSSigningKey() {
  std::string path(support::TrimSpace(support::EnvironmentText("VEL_JWS_PRIVATE_KEY_FILE")));
  if (!path.empty()) {
    // An unset variable, an unreadable file and a key of another type all lead to generation, so a
    // process may sign with a key that no earlier run had.
    if (auto key = SigningKey::FromPEMFile(path)) return key;
  }
  return SigningKey::Generate();
}

std::optional<SigningKey> SigningKey::Generate() {
  // The bit count is a variadic argument that OpenSSL reads as size_t, so the cast must stay; a
  // plain int could be misread.
  EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(2048));
  if (key == nullptr) {
    ERR_clear_error();  // leave no stale parse errors for the next OpenSSL user on this thread
    return std::nullopt;
  }
  return SigningKey(std::make_shared<const Impl>(key));
}

std::optional<std::string> SigningKey::SignRS256(std::string_view data) const {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  if (ctx == nullptr) return std::nullopt;
  std::optional<std::string> result;
  size_t len = 0;
  // RSA keys sign with PKCS #1 v1.5 padding unless told otherwise.
  if (EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, impl_->pkey) == 1 &&
      EVP_DigestSign(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1) {
    // The call with a null buffer only reported the room needed, 256 bytes for a 2048-bit key. The
    // next call signs and sets len to the bytes written.
    std::string sig(len, '\0');
    if (EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &len,
                       reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1) {
      sig.resize(len);
      result = std::move(sig);
    }
  }
  EVP_MD_CTX_free(ctx);
  return result;
}

std::string SigningKey::PublicKeyPEM() const {
  std::unique_ptr<BIO, BIODeleter> bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_PUBKEY(bio.get(), impl_->pkey) != 1) return "";
  char* data = nullptr;
  // data points into the BIO's own buffer, so the bytes are copied out before bio is destroyed.
  long len = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<size_t>(len));
}

}  // namespace vel::m2m
