// The peer key entries shipped with the terminal and the default entry that
// signs when none is active. Their HMAC secrets and hosts are deployment
// settings; no secret is built in.
#pragma once

#include <string>
#include <vector>

#include "support/json.h"
#include "support/settings.h"

namespace vel::m2m {

inline constexpr const char* kKeyIDTBCGateway = "F7J-AVB-VMMGVCT-76";
inline constexpr const char* kKeyIDLocalDefault = "M2M-LOCAL-DEFAULT";

struct IPKeyEntry {
  std::string KeyID;           // the JWS "kid"
  std::string PeerName;
  std::string PeerRole;        // BANK_GATEWAY or ERP_CONNECTOR
  std::string BankBIC;
  std::string AllowedIP;       // display only
  std::string TargetEndpoint;  // display only
  std::string SecretMask;      // shown instead of the secret
  bool Active = false;         // may sign
  std::string CreatedAt;
  // HMAC key material. It has no place in the field table, so it never
  // reaches JSON, and Vault::Status hands out entries without it.
  std::string secretRaw;
};
VEL_JSON_RECORD(IPKeyEntry, VEL_FIELD("key_id", KeyID), VEL_FIELD("peer_name", PeerName),
                VEL_FIELD("peer_role", PeerRole), VEL_FIELD_OMIT("bank_bic", BankBIC),
                VEL_FIELD("allowed_ip", AllowedIP), VEL_FIELD("target_endpoint", TargetEndpoint),
                VEL_FIELD("secret_mask", SecretMask), VEL_FIELD("active", Active),
                VEL_FIELD("created_at", CreatedAt))

// The three shipped entries, in order, with secrets and hosts from settings.
// An entry whose secret is not configured is shipped inactive: it has nothing
// to sign with.
std::vector<IPKeyEntry> ShippedKeyEntries(const support::Settings& settings);

// The entry SignEnvelope falls back to when no entry is active.
IPKeyEntry DefaultKeyEntry(const support::Settings& settings);

}  // namespace vel::m2m
