#include "m2m/vault.h"

#include <gtest/gtest.h>


#include "m2m/jws_verify.h"
#include "support/crypto.h"
#include "testing/scoped_env.h"

namespace vel::m2m {
namespace {

support::Settings configuredSettings() {
  support::Settings s;
  s.Set(support::setting::kBankSandboxBaseURL, "https://sandbox.bank.test:8443/gw/");
  s.Set(support::setting::kBOGProductionHost, "api.bog.test");
  s.Set(support::setting::kVaultSecretTBCGateway, "TEST-TBC-GW-SECRET-0000000000");
  s.Set(support::setting::kVaultSecretERPBridge, "TEST-ERP-BRIDGE-SECRET-000000000");
  s.Set(support::setting::kVaultSecretBOGGateway, "TEST-BOG-GW-SECRET-00000000");
  s.Set(support::setting::kVaultSecretDefault, "TEST-LOCAL-DEFAULT-SECRET");
  return s;
}

// One RSA key for the whole file: generation is the slow part.
const SigningKey& testKey() {
  static const SigningKey key = *SigningKey::Generate();
  return key;
}

Vault vaultWith(std::vector<IPKeyEntry> keys, const support::Settings& s = configuredSettings()) {
  return Vault(std::move(keys), DefaultKeyEntry(s), testKey());
}

std::vector<IPKeyEntry> allInactive() {
  auto keys = ShippedKeyEntries(configuredSettings());
  for (auto& k : keys) k.Active = false;
  return keys;
}

TEST(ShippedKeyEntries, TakeHostsAndSecretsFromSettings) {
  auto keys = ShippedKeyEntries(configuredSettings());
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].KeyID, "F7J-AVB-VMMGVCT-76");
  EXPECT_EQ(keys[0].AllowedIP, "127.0.0.1/32, sandbox.bank.test");
  EXPECT_EQ(keys[0].TargetEndpoint, "https://sandbox.bank.test:8443/gw/dbi/dbiService");
  EXPECT_EQ(keys[0].SecretMask, "TBC-M2M-\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022");
  EXPECT_EQ(keys[0].secretRaw, "TEST-TBC-GW-SECRET-0000000000");
  EXPECT_EQ(keys[1].KeyID, "M2M-ERP-1C-BDO-02");
  EXPECT_EQ(keys[1].TargetEndpoint, "http://127.0.0.1:8085/api/ge/1c-import");
  EXPECT_EQ(keys[2].KeyID, "M2M-BOG-BONLINE-03");
  EXPECT_EQ(keys[2].AllowedIP, "127.0.0.1/32, api.bog.test");
  EXPECT_EQ(keys[2].TargetEndpoint, "https://api.bog.test/bonline/v2/payments/pain.001-sepa-credit-transfers");
  EXPECT_EQ(keys[2].SecretMask, "BOG-M2M-\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022");
  EXPECT_TRUE(keys[0].Active);
  EXPECT_TRUE(keys[1].Active);
  EXPECT_FALSE(keys[2].Active);
  for (const auto& k : keys) EXPECT_EQ(k.CreatedAt, "2026-10-15T09:00:00Z");

  // Nothing configured: no hosts invented, and a key without a secret cannot sign.
  auto bare = ShippedKeyEntries(support::Settings());
  EXPECT_EQ(bare[0].AllowedIP, "127.0.0.1/32");
  EXPECT_EQ(bare[0].TargetEndpoint, "");
  for (const auto& k : bare) EXPECT_FALSE(k.Active) << k.KeyID;
}

TEST(Vault, StatusAndSigningEntryFollowTheActiveKeys) {
  struct Case {
    const char* name;
    std::vector<IPKeyEntry> keys;
    const char* status;
    const char* signer;
  };
  const Case cases[] = {
      {"shipped", ShippedKeyEntries(configuredSettings()), "READY", "F7J-AVB-VMMGVCT-76"},
      {"all inactive", allInactive(), "CONFIGURED", "M2M-LOCAL-DEFAULT"},
      {"no entries", {}, "NOT_CONFIGURED", "M2M-LOCAL-DEFAULT"},
  };
  for (const auto& c : cases) {
    Vault v = vaultWith(c.keys);
    VaultStatus st = v.Status();
    EXPECT_EQ(st.Status, c.status) << c.name;
    EXPECT_EQ(st.Keys.size(), c.keys.size()) << c.name;
    M2MEnvelope env = v.SignEnvelope("MSG-1", "<Document/>", {});
    EXPECT_EQ(env.KeyID, c.signer) << c.name;
  }
}

TEST(Vault, SecretsNeverLeaveTheVault) {
  Vault v = vaultWith(ShippedKeyEntries(configuredSettings()));
  VaultStatus st = v.Status();
  std::string listed = json::Marshal(st.Keys);
  for (const auto& k : st.Keys) EXPECT_TRUE(k.secretRaw.empty()) << k.KeyID;
  EXPECT_EQ(listed.find("SECRET"), std::string::npos) << listed;
  std::string envelope = json::Marshal(v.SignEnvelope("MSG-1", "<Document/>", {}));
  EXPECT_EQ(envelope.find("SECRET"), std::string::npos) << envelope;
}

TEST(Vault, DetachedJWSVerifiesWithThePublicKey) {
  Vault v = vaultWith({});
  const std::string digest = ComputeRFC3230Digest("<Document/>");
  std::string jws = v.SignDetachedJWS("KID-1", digest, "REQ-7", "2026-03-15T09:30:07Z");
  auto parts = testing::SplitJWS(jws);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[1], "");
  EXPECT_EQ(testing::Base64URLDecode(parts[0]),
            R"({"alg":"RS256","b64":false,"crit":["b64","sigT"],"kid":"KID-1","sigT":"2026-03-15T09:30:07Z"})");
  EXPECT_EQ(parts[0].find('='), std::string::npos);
  EXPECT_TRUE(testing::VerifyDetachedJWS(v.PublicKeyPEM(), jws, digest, "REQ-7", "2026-03-15T09:30:07Z"));
  // The check is real: any other payload line fails it.
  EXPECT_FALSE(testing::VerifyDetachedJWS(v.PublicKeyPEM(), jws, digest, "REQ-8", "2026-03-15T09:30:07Z"));
}

TEST(Vault, WithoutAKeyTheSignaturePartIsEmpty) {
  Vault v(ShippedKeyEntries(configuredSettings()), DefaultKeyEntry(configuredSettings()), std::nullopt);
  std::string jws = v.SignDetachedJWS("K", "d", "r", "t");
  auto parts = testing::SplitJWS(jws);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[1], "");
  EXPECT_EQ(parts[2], "");
  EXPECT_EQ(v.PublicKeyPEM(), "");
  std::string envelope_jws = v.SignEnvelope("M", "p", {}).JWSSignature;
  EXPECT_EQ(envelope_jws.substr(envelope_jws.size() - 2), "..");
}

TEST(Vault, EnvelopeCarriesDigestHMACAndAVerifiableJWS) {
  const std::string payload = "<Document>\u10D0</Document>";
  M2MRoutingPlan plan;
  plan.SenderBIC = "TBCBGE22";
  plan.ChainSummary = "TBCBGE22 (GE) \u2500\u2500\u25B6 BAGAGE22 (GE)";
  Vault v = vaultWith(ShippedKeyEntries(configuredSettings()));
  M2MEnvelope env = v.SignEnvelope("MSG-42", payload, plan);

  EXPECT_EQ(env.EnvelopeID, "M2M-ENV-MSG-42");
  EXPECT_EQ(env.IdempotencyKey, "IDEMP-MSG-42");
  EXPECT_EQ(env.PeerName, "JSC TBC Bank Corporate API Gateway (DBI SOAP & BIS v1 REST)");
  EXPECT_EQ(env.TargetEndpoint, "https://sandbox.bank.test:8443/gw/dbi/dbiService");
  ASSERT_TRUE(support::ParseRFC3339(env.SignedAt).ok());
  EXPECT_EQ(env.SignedAt.back(), 'Z');
  EXPECT_EQ(env.SignedAt.size(), 20u);  // whole seconds
  EXPECT_EQ(env.PayloadSHA256, support::SHA256Hex(payload));
  EXPECT_EQ(env.DigestHeader, ComputeRFC3230Digest(payload));
  EXPECT_EQ(env.HMACSignature, support::HMACSHA256Hex("TEST-TBC-GW-SECRET-0000000000",
                                                      "MSG-42|" + env.SignedAt + "|" + env.PayloadSHA256));
  EXPECT_EQ(env.JWSAlgorithm, "RS256 (RFC 7515 / Berlin Group XS2A)");
  EXPECT_EQ(json::Marshal(env.RoutingPlan), json::Marshal(plan));
  EXPECT_TRUE(testing::VerifyDetachedJWS(v.PublicKeyPEM(), env.JWSSignature, env.DigestHeader, env.IdempotencyKey,
                                         env.SignedAt));
  auto header = testing::Base64URLDecode(testing::SplitJWS(env.JWSSignature)[0]);
  EXPECT_NE(header.find(R"("kid":"F7J-AVB-VMMGVCT-76")"), std::string::npos) << header;
}

TEST(Vault, MessageIDIsMACedAsGivenButWrittenTrimmed) {
  Vault v = vaultWith(ShippedKeyEntries(configuredSettings()));
  struct Case {
    std::string id;
    std::string written_prefix;  // envelope message ID, or its prefix for the generated one
  };
  for (const Case& c : {Case{"  MSG-7 ", "MSG-7"}, Case{"", "MSG-"}, Case{"   ", "MSG-"}}) {
    M2MEnvelope env = v.SignEnvelope(c.id, "p", {});
    std::string msg_id = env.EnvelopeID.substr(std::string("M2M-ENV-").size());
    EXPECT_EQ(env.IdempotencyKey, "IDEMP-" + msg_id);
    if (c.written_prefix == "MSG-") {
      int64_t secs = std::stoll(msg_id.substr(4));
      auto signed_at = support::ParseRFC3339(env.SignedAt);
      EXPECT_EQ(secs, signed_at->unix_seconds) << "the generated ID is the Unix seconds of signing";
    } else {
      EXPECT_EQ(msg_id, c.written_prefix);
    }
    EXPECT_EQ(env.HMACSignature, support::HMACSHA256Hex("TEST-TBC-GW-SECRET-0000000000",
                                                        c.id + "|" + env.SignedAt + "|" + env.PayloadSHA256))
        << "'" << c.id << "'";
  }
}

TEST(Vault, NoHMACIsMadeWithoutASecret) {
  Vault v(allInactive(), DefaultKeyEntry(support::Settings()), testKey());
  M2MEnvelope env = v.SignEnvelope("MSG-1", "p", {});
  EXPECT_EQ(env.KeyID, "M2M-LOCAL-DEFAULT");
  EXPECT_EQ(env.HMACSignature, "");
  EXPECT_FALSE(testing::SplitJWS(env.JWSSignature)[2].empty());
}

TEST(Vault, MTLSStatusOnlyAsksWhetherACertificateIsConfigured) {
  Vault v = vaultWith({});
  vel::testing::ScopedEnv env;
  env.Unset("VEL_MTLS_CERT_FILE");
  EXPECT_EQ(v.SignEnvelope("M", "p", {}).MTLSStatus, "QWAC/QSeal mTLS Ready (TLS 1.3)");
  env.Set("VEL_MTLS_CERT_FILE", "");
  EXPECT_EQ(v.SignEnvelope("M", "p", {}).MTLSStatus, "QWAC/QSeal mTLS Ready (TLS 1.3)");
  env.Set("VEL_MTLS_CERT_FILE", "   ");
  EXPECT_EQ(v.SignEnvelope("M", "p", {}).MTLSStatus, "QWAC/QSeal mTLS Active (Client Cert Bound)");
}

TEST(RFC3230Digest, IsPrefixedPaddedBase64OfSHA256) {
  EXPECT_EQ(ComputeRFC3230Digest("abc"), "SHA-256=ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
  EXPECT_EQ(ComputeRFC3230Digest("").size(), 8u + 44u);
}

}  // namespace
}  // namespace vel::m2m
