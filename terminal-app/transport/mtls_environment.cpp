/*
 * Builds client-certificate settings from files named in the environment and checks them with
 * OpenSSL before they are used. The certificate and key must load and match, or no settings are
 * returned at all. The CA file is then filtered down to certificates that parse, and the result
 * goes into the TLSSettings that HttpClient applies to each call.
 */
#include "transport/mtls_environment.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "support/environment.h"
#include "support/strings.h"

namespace vel::bank {

namespace {

struct BioDeleter {
  void operator()(BIO* b) const { BIO_free(b); }
};
struct X509Deleter {
  void operator()(X509* x) const { X509_free(x); }
};
struct KeyDeleter {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using BioPtr = std::unique_ptr<BIO, BioDeleter>;
using X509Ptr = std::unique_ptr<X509, X509Deleter>;

// Never asks for a pass phrase: an encrypted key simply does not load.
int noPassPhrase(char*, int, int, void*) { return 0; }

// A variable holding only blanks counts as unset.
std::string trimmedEnv(const char* name) {
  return std::string(support::TrimSpace(support::EnvironmentText(name)));
}

// An unreadable file gives nullopt, while an empty one gives an empty string, which later fails to
// load as a certificate or key.
std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(support::PathFromUTF8(path), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream buf;
  buf << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return buf.str();
}

// The BIO reads straight from the string without copying it, so the text must outlive the BIO.
BioPtr memoryBio(const std::string& text) {
  return BioPtr(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
}

// Every PEM "CERTIFICATE" block that parses, in order, written back as PEM.
// Other blocks and broken certificates are skipped.
std::string acceptedCertificates(const std::string& pem) {
  BioPtr in = memoryBio(pem);
  BioPtr out(BIO_new(BIO_s_mem()));
  while (true) {
    char* name = nullptr;
    char* header = nullptr;
    unsigned char* data = nullptr;
    long len = 0;
    if (PEM_read_bio(in.get(), &name, &header, &data, &len) != 1) break;
    if (std::string(name) == "CERTIFICATE") {
      const unsigned char* p = data;
      X509Ptr cert(d2i_X509(nullptr, &p, len));
      // d2i_X509 moves p past what it parsed, which is why data is kept apart for freeing.
      // Requiring p to land on the end rejects trailing bytes: a 900-byte block whose certificate
      // takes 890 is skipped.
      if (cert && p == data + len) PEM_write_bio_X509(out.get(), cert.get());
    }
    OPENSSL_free(name);
    OPENSSL_free(header);
    OPENSSL_free(data);
  }
  char* bytes = nullptr;
  // The bytes still belong to the BIO, so they are copied before it is freed on return.
  long n = BIO_get_mem_data(out.get(), &bytes);
  return n > 0 ? std::string(bytes, static_cast<size_t>(n)) : std::string();
}

// True when the first certificate of the chain parses and the key is its
// private key.
bool keyPairLoads(const std::string& cert_pem, const std::string& key_pem) {
  BioPtr cert_in = memoryBio(cert_pem);
  // Only the first certificate is read, so the client's own certificate must come before its
  // intermediates.
  X509Ptr leaf(PEM_read_bio_X509(cert_in.get(), nullptr, noPassPhrase, nullptr));
  if (!leaf) return false;
  BioPtr key_in = memoryBio(key_pem);
  std::unique_ptr<EVP_PKEY, KeyDeleter> key(PEM_read_bio_PrivateKey(key_in.get(), nullptr, noPassPhrase, nullptr));
  if (!key) return false;
  return X509_check_private_key(leaf.get(), key.get()) == 1;
}

}  // namespace

std::optional<TLSSettings> LoadTLSSettingsFromEnvironment() {
  const std::string cert_path = trimmedEnv("VEL_MTLS_CERT_FILE");
  const std::string key_path = trimmedEnv("VEL_MTLS_KEY_FILE");
  const std::string ca_path = trimmedEnv("VEL_MTLS_CA_FILE");
  if (cert_path.empty() || key_path.empty()) return std::nullopt;

  auto cert = readFile(cert_path);
  auto key = readFile(key_path);
  if (!cert || !key || !keyPairLoads(*cert, *key)) return std::nullopt;

  TLSSettings tls;
  tls.MinVersion = TLSVersion::TLS12;
  tls.ClientCertPEM = *cert;
  tls.ClientKeyPEM = *key;
  if (!ca_path.empty()) {
    // With no usable root the text stays empty, which HttpClient reads as a request for the system
    // roots.
    if (auto ca = readFile(ca_path)) tls.RootCAsPEM = acceptedCertificates(*ca);
  }
  return tls;
}

}  // namespace vel::bank
