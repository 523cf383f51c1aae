#include "m2m/signing_key.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <fstream>

#include "m2m/jws_verify.h"
#include "testing/scoped_env.h"

namespace vel::m2m {
namespace {

std::string pemOf(EVP_PKEY* key, bool pkcs1) {
  BIO* bio = BIO_new(BIO_s_mem());
  if (pkcs1) {
    PEM_write_bio_PrivateKey_traditional(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  } else {
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  }
  char* data = nullptr;
  long len = BIO_get_mem_data(bio, &data);
  std::string out(data, static_cast<size_t>(len));
  BIO_free(bio);
  return out;
}

std::string publicPemOf(EVP_PKEY* key) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PUBKEY(bio, key);
  char* data = nullptr;
  long len = BIO_get_mem_data(bio, &data);
  std::string out(data, static_cast<size_t>(len));
  BIO_free(bio);
  return out;
}

std::string writeFile(const std::string& name, const std::string& text) {
  std::string path = ::testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Sets VEL_JWS_PRIVATE_KEY_FILE for one scope and restores it after.
struct KeyFileEnv {
  explicit KeyFileEnv(const std::string& value) { env.Set("VEL_JWS_PRIVATE_KEY_FILE", value); }
  vel::testing::ScopedEnv env;
};

class SigningKeyFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    rsa_ = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(2048));
    ec_ = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
  }
  static void TearDownTestSuite() {
    EVP_PKEY_free(rsa_);
    EVP_PKEY_free(ec_);
  }
  static EVP_PKEY* rsa_;
  static EVP_PKEY* ec_;
};
EVP_PKEY* SigningKeyFiles::rsa_ = nullptr;
EVP_PKEY* SigningKeyFiles::ec_ = nullptr;

TEST_F(SigningKeyFiles, RSAKeysAreLoadedFromPKCS1AndPKCS8) {
  const std::string rsa_public = publicPemOf(rsa_);
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"pkcs1.pem", pemOf(rsa_, true)},
      {"pkcs8.pem", pemOf(rsa_, false)},
      {"with-preamble.pem", "key exported 2026-03-15\n" + pemOf(rsa_, true)},
  };
  ASSERT_NE(cases[0].text.find("BEGIN RSA PRIVATE KEY"), std::string::npos);
  ASSERT_NE(cases[1].text.find("BEGIN PRIVATE KEY"), std::string::npos);
  for (const auto& c : cases) {
    // Surrounding spaces in the variable are trimmed.
    KeyFileEnv env("  " + writeFile(c.name, c.text) + " ");
    auto key = LoadJWSSigningKey();
    ASSERT_TRUE(key.has_value()) << c.name;
    EXPECT_EQ(key->PublicKeyPEM(), rsa_public) << c.name;
  }
}

TEST_F(SigningKeyFiles, EveryUnusableKeyFileFallsBackToAFreshRSAKey) {
  const std::string rsa_public = publicPemOf(rsa_);
  const std::string cases[] = {
      writeFile("ec-pkcs8.pem", pemOf(ec_, false)),  // PKCS #8, but not RSA
      writeFile("garbage.pem", "-----BEGIN PRIVATE KEY-----\nbm90IGEga2V5\n-----END PRIVATE KEY-----\n"),
      writeFile("no-pem.txt", "no key in here\n"),
      ::testing::TempDir() + "does-not-exist.pem",
      "   ",
  };
  for (const auto& path : cases) {
    KeyFileEnv env(path);
    auto key = LoadJWSSigningKey();
    ASSERT_TRUE(key.has_value()) << path;
    EXPECT_NE(key->PublicKeyPEM(), rsa_public) << path;
    auto sig = key->SignRS256("data");
    ASSERT_TRUE(sig.has_value()) << path;
    EXPECT_EQ(sig->size(), 256u) << path;  // a 2048-bit RSA signature
    EXPECT_TRUE(testing::VerifyRS256(key->PublicKeyPEM(), "data", *sig)) << path;
  }
}

}  // namespace
}  // namespace vel::m2m
