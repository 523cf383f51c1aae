// The append-only audit log of the transaction queue. Every entry carries the
// SHA-256 chain hash of its own fields and of the previous entry's hash, so a
// later change to any stored entry breaks the chain. The log starts with the
// same genesis entry in every run and lives in memory only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "support/json.h"
#include "support/timestamp.h"

namespace vel::queue {

// The time source of the queue (UTC now in production, fixed in tests).
using Clock = std::function<support::Timestamp()>;

inline constexpr const char* kGenesisUUID = "GENESIS";
inline constexpr const char* kActionInitChain = "INIT_CHAIN";
inline constexpr const char* kActionCreateTx = "CREATE_TX";
inline constexpr const char* kActionValidateAndRoute = "VALIDATE_AND_ROUTE";
inline constexpr const char* kActionReadyForBank = "M2M_READY_FOR_BANK";
inline constexpr const char* kActionHoldPrefix = "M2M_HOLD_";  // followed by the error code

struct AuditEntry {
  int64_t Index = 0;  // 0 for the genesis entry
  std::string Timestamp;
  std::string UUID;   // the transaction, or "GENESIS"
  std::string Action;
  std::string Status;  // the transaction's state after the action, or "OK"
  std::string PayloadHash;
  std::string PrevHash;  // 64 "0" for the genesis entry
  std::string EntryHash;
};
VEL_JSON_RECORD(AuditEntry, VEL_FIELD("index", Index), VEL_FIELD("timestamp", Timestamp), VEL_FIELD("uuid", UUID),
                VEL_FIELD("action", Action), VEL_FIELD("status", Status), VEL_FIELD("payload_hash", PayloadHash),
                VEL_FIELD("prev_hash", PrevHash), VEL_FIELD("entry_hash", EntryHash))

struct AuditIntegrity {
  bool Valid = true;
  int64_t Length = 0;    // number of entries
  std::string HeadHash;  // EntryHash of the newest entry; "" for an empty log
};

// SHA-256 of the UTF-8 bytes of text as 64 lower-case hexadecimal digits.
std::string GenerateSHA256(std::string_view text);

// SHA-256 of "index|timestamp|uuid|action|status|payload_hash|prev_hash".
std::string computeChainHash(int64_t index, std::string_view timestamp, std::string_view uuid,
                             std::string_view action, std::string_view status, std::string_view payload_hash,
                             std::string_view prev_hash);

// Checks a sequence of entries from the oldest: each must link to the hash
// of the one before (64 "0" for the first) and carry the chain hash of its
// own fields. An empty sequence is valid.
AuditIntegrity VerifyAuditChain(const std::vector<AuditEntry>& entries);

// The number of items a "newest limit" listing returns: all of them when
// limit is 0 or negative or larger than size.
size_t clampLimit(int64_t limit, size_t size);

class AuditLog {
 public:
  // A log holding only the genesis entry (NewAuditLog).
  explicit AuditLog(Clock clock = support::Timestamp::NowUTC);
  AuditLog(const AuditLog&) = delete;
  AuditLog& operator=(const AuditLog&) = delete;

  // Appends one entry stamped now and returns a copy. Takes the log's write
  // lock; callers that hold the agent's lock may call it (agent, then log).
  AuditEntry appendLocked(std::string_view uuid, std::string_view action, std::string_view status,
                          std::string_view payload_hash);

  // The entries of one transaction in log order; an empty uuid selects all.
  std::vector<AuditEntry> GetAuditTrail(std::string_view uuid) const;
  // The newest limit entries, newest first; limit <= 0 or too large: all.
  std::vector<AuditEntry> RecentEntries(int64_t limit) const;
  // Whether the stored chain is consistent, its length and its head hash.
  AuditIntegrity VerifyAuditIntegrity() const;

 private:
  mutable std::shared_mutex mu_;
  std::deque<AuditEntry> entries_;  // never changed once appended
  std::unordered_map<std::string, std::vector<size_t>> by_uuid_;
  Clock clock_;

  // Stored entries are immutable, so a prefix found consistent once stays
  // so; VerifyAuditIntegrity only re-hashes what was appended since. Taken
  // after mu_, never before.
  mutable std::mutex verified_mu_;
  mutable size_t verified_len_ = 0;
  mutable bool verified_valid_ = true;
};

}  // namespace vel::queue
