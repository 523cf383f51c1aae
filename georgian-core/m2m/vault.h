// The key vault: the peer key entries and the RSA key that signs, the robot
// status shown on the M2M screen, and the signed machine-to-machine envelope
// (payload digest, HMAC over the message identity, detached JWS) that wraps
// every processed payment.
//
// One vault exists per process (GetVault). Its contents never change after
// creation, so envelopes are signed from many request threads at once; the
// reader-writer lock is only ever taken for reading and never held while
// hashing or signing.
#pragma once

#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "m2m/key_entries.h"
#include "m2m/routing_plan.h"
#include "m2m/signing_key.h"
#include "support/json.h"

namespace vel::m2m {

using RobotStatus = std::string;
inline constexpr const char* kRobotNotConfigured = "NOT_CONFIGURED";
inline constexpr const char* kRobotConfigured = "CONFIGURED";
inline constexpr const char* kRobotReady = "READY";

inline constexpr const char* kJWSAlgorithmLabel = "RS256 (RFC 7515 / Berlin Group XS2A)";
inline constexpr const char* kMTLSActive = "QWAC/QSeal mTLS Active (Client Cert Bound)";
inline constexpr const char* kMTLSReady = "QWAC/QSeal mTLS Ready (TLS 1.3)";

struct M2MEnvelope {
  std::string EnvelopeID;      // "M2M-ENV-" + envelope message ID
  std::string IdempotencyKey;  // "IDEMP-" + envelope message ID
  std::string KeyID;
  std::string PeerName;
  std::string TargetEndpoint;
  std::string SignedAt;        // UTC, RFC 3339 to the second
  std::string PayloadSHA256;   // 64 lower-case hex digits
  std::string DigestHeader;    // RFC 3230 "SHA-256=..."
  std::string HMACSignature;   // 64 lower-case hex digits; empty when the key has no secret
  std::string JWSSignature;    // compact detached JWS
  std::string JWSAlgorithm;
  std::string MTLSStatus;
  M2MRoutingPlan RoutingPlan;
};
VEL_JSON_RECORD(M2MEnvelope, VEL_FIELD("envelope_id", EnvelopeID), VEL_FIELD("idempotency_key", IdempotencyKey),
                VEL_FIELD("key_id", KeyID), VEL_FIELD("peer_name", PeerName),
                VEL_FIELD("target_endpoint", TargetEndpoint), VEL_FIELD("signed_at", SignedAt),
                VEL_FIELD("payload_sha256", PayloadSHA256), VEL_FIELD("digest_header", DigestHeader),
                VEL_FIELD("hmac_signature", HMACSignature), VEL_FIELD("x_jws_signature", JWSSignature),
                VEL_FIELD("jws_algorithm", JWSAlgorithm), VEL_FIELD("mtls_status", MTLSStatus),
                VEL_FIELD("routing_plan", RoutingPlan))

struct VaultStatus {
  RobotStatus Status;
  std::vector<IPKeyEntry> Keys;  // copies without their secrets
};

class Vault {
 public:
  // A vault over the given entries, the fallback entry and the RSA key (none:
  // signatures are produced without their signature part).
  Vault(std::vector<IPKeyEntry> keys, IPKeyEntry default_key, std::optional<SigningKey> key);
  Vault(const Vault&) = delete;
  Vault& operator=(const Vault&) = delete;

  // NOT_CONFIGURED without entries, READY when one is active, else CONFIGURED.
  VaultStatus Status() const;

  // Compact detached JWS (RFC 7515 with RFC 7797 "b64": false) over the
  // lines "digest: ...", "x-request-id: ...", "date: ...": header "..",
  // signature; the signature part is empty without a key.
  std::string SignDetachedJWS(std::string_view kid, std::string_view digest, std::string_view request_id,
                              std::string_view signing_time) const;

  // Signs payload (the pain.001 text) for delivery under message ID M with
  // the first active key entry, or the default entry when none is active.
  M2MEnvelope SignEnvelope(std::string_view message_id, std::string_view payload, const M2MRoutingPlan& plan) const;

  // The verifying half of the RSA key as PEM; empty without a key.
  std::string PublicKeyPEM() const;

 private:
  const IPKeyEntry& signingEntry() const;

  mutable std::shared_mutex mu_;
  std::vector<IPKeyEntry> keys_;
  IPKeyEntry default_key_;
  std::optional<SigningKey> key_;
};

// The process-wide vault, created on the first call (from any thread, once):
// the shipped entries with secrets from the current settings and the key of
// LoadJWSSigningKey.
const Vault& GetVault();

// "SHA-256=" followed by the padded standard Base64 of SHA-256(bytes).
std::string ComputeRFC3230Digest(std::string_view bytes);

}  // namespace vel::m2m
