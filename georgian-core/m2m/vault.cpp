/*
 * Wraps payment payloads in signed envelopes and reports which peer keys are set up. SignEnvelope
 * picks a key entry, hashes the payload, MACs the message identity when the entry has a secret,
 * and passes the digest header and idempotency key to SignDetachedJWS. Those fields must be filled
 * before the signatures that cover them. A missing RSA key shortens the JWS instead of failing the
 * envelope.
 */
#include "m2m/vault.h"

#include <mutex>

#include "support/crypto.h"
#include "support/encoding.h"
#include "support/goformat.h"
#include "support/json_writer.h"
#include "support/environment.h"
#include "support/strings.h"
#include "support/timestamp.h"

namespace vel::m2m {
namespace {

std::string digestHeaderOf(std::string_view sha256) { return "SHA-256=" + support::Base64StdEncode(sha256); }

// {"alg":"RS256","b64":false,"crit":["b64","sigT"],"kid":...,"sigT":...}, members in ascending order.
std::string protectedHeader(std::string_view kid, std::string_view signing_time) {
  json::Writer w;
  w.BeginObject();
  w.Key("alg");
  w.String("RS256");
  w.Key("b64");
  w.Bool(false);
  // A verifier must reject the JWS if it does not understand a name listed here, and each listed
  // name must also be a header member, so keep the list and the members in step.
  w.Key("crit");
  w.BeginArray();
  w.String("b64");
  w.String("sigT");
  w.EndArray();
  w.Key("kid");
  w.String(kid);
  w.Key("sigT");
  w.String(signing_time);
  w.EndObject();
  return w.Take();
}

std::string mtlsStatus() {
  // Only whether a client certificate is configured; the file is the transport's business.
  return support::EnvironmentText("VEL_MTLS_CERT_FILE").empty() ? kMTLSReady : kMTLSActive;
}

}  // namespace

Vault::Vault(std::vector<IPKeyEntry> keys, IPKeyEntry default_key, std::optional<SigningKey> key)
    : keys_(std::move(keys)), default_key_(std::move(default_key)), key_(std::move(key)) {}

VaultStatus Vault::Status() const {
  VaultStatus out;
  {
    std::shared_lock lock(mu_);
    out.Keys = keys_;
  }
  bool any_active = false;
  for (auto& k : out.Keys) {
    k.secretRaw.clear();
    any_active = any_active || k.Active;
  }
  // Only listed entries count: with none, the status is not configured even though signingEntry
  // would still return the default entry.
  out.Status = out.Keys.empty() ? kRobotNotConfigured : any_active ? kRobotReady : kRobotConfigured;
  return out;
}

const IPKeyEntry& Vault::signingEntry() const {
  // Entries never change after creation, so the reference outlives the lock.
  std::shared_lock lock(mu_);
  // List order decides between several active entries: the first one wins.
  for (const auto& k : keys_) {
    if (k.Active) return k;
  }
  return default_key_;
}

std::string Vault::SignDetachedJWS(std::string_view kid, std::string_view digest, std::string_view request_id,
                                   std::string_view signing_time) const {
  const SigningKey* key = nullptr;
  {
    std::shared_lock lock(mu_);
    // Using this pointer after the lock is released relies on key_ never being reassigned after
    // construction.
    if (key_) key = &*key_;
  }
  std::string header = support::Base64URLEncode(protectedHeader(kid, signing_time));
  // The empty part between the dots stands for the detached payload. Without a key, or when
  // signing fails, the result stays at this form.
  std::string out = header + "..";
  if (key == nullptr) return out;
  // "b64": false: the payload is signed as is and travels outside the JWS.
  std::string signing_input = header + ".digest: " + std::string(digest) + "\nx-request-id: " +
                              std::string(request_id) + "\ndate: " + std::string(signing_time);
  if (auto sig = key->SignRS256(signing_input)) out += support::Base64URLEncode(*sig);
  return out;
}

M2MEnvelope Vault::SignEnvelope(std::string_view message_id, std::string_view payload,
                                const M2MRoutingPlan& plan) const {
  const IPKeyEntry& signer = signingEntry();
  support::Timestamp now = support::Timestamp::NowUTC();
  std::string signed_at = support::FormatRFC3339(now);
  // These are the raw digest bytes; the envelope carries them once as hex and once as Base64.
  std::string sha256 = support::SHA256(payload);

  M2MEnvelope env;
  env.KeyID = signer.KeyID;
  env.PeerName = signer.PeerName;
  env.TargetEndpoint = signer.TargetEndpoint;
  env.SignedAt = signed_at;
  env.PayloadSHA256 = support::HexEncode(sha256);
  env.DigestHeader = digestHeaderOf(sha256);
  // The message ID is MACed exactly as given, spaces and all.
  if (!signer.secretRaw.empty()) {
    env.HMACSignature = support::HMACSHA256Hex(
        signer.secretRaw, std::string(message_id) + "|" + signed_at + "|" + env.PayloadSHA256);
  }
  // The identifiers use the trimmed ID, unlike the HMAC: " 42 " is MACed with its spaces but gives
  // "IDEMP-42" and "M2M-ENV-42". A blank ID becomes "MSG-" plus the Unix seconds of the signing
  // time.
  std::string envelope_msg_id(support::TrimSpace(message_id));
  if (envelope_msg_id.empty()) envelope_msg_id = "MSG-" + support::Itoa(now.unix_seconds);
  env.IdempotencyKey = "IDEMP-" + envelope_msg_id;
  env.EnvelopeID = "M2M-ENV-" + envelope_msg_id;
  // The idempotency key is signed as x-request-id, and signed_at as both date and sigT, so the
  // signed lines can be rebuilt from envelope fields.
  env.JWSSignature = SignDetachedJWS(signer.KeyID, env.DigestHeader, env.IdempotencyKey, signed_at);
  env.JWSAlgorithm = kJWSAlgorithmLabel;
  env.MTLSStatus = mtlsStatus();
  env.RoutingPlan = plan;
  return env;
}

std::string Vault::PublicKeyPEM() const {
  std::shared_lock lock(mu_);
  return key_ ? key_->PublicKeyPEM() : std::string();
}

const Vault& GetVault() {
  // The lambda must return the Vault as a temporary, built directly in place: its mutex and
  // deleted copy constructor rule out a copy or move.
  static const Vault vault = [] {
    auto settings = support::CurrentSettings();
    return Vault(ShippedKeyEntries(*settings), DefaultKeyEntry(*settings), LoadJWSSigningKey());
  }();
  return vault;
}

std::string ComputeRFC3230Digest(std::string_view bytes) { return digestHeaderOf(support::SHA256(bytes)); }

}  // namespace vel::m2m
