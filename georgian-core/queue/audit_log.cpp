/*
 * Keeps a hash-chained log: appendLocked ties each new entry to the hash of the one before it, and
 * the verifying functions recompute those hashes to find the first entry that does not fit.
 * VerifyAuditChain works on entries handed to it and takes no lock, while the AuditLog methods
 * read or extend the stored entries under mu_. An index of positions per UUID gives one
 * transaction's trail without a scan of the log.
 */
#include "queue/audit_log.h"

#include "support/crypto.h"
#include "support/goformat.h"

namespace vel::queue {
namespace {

// Every run starts its chain from the same genesis entry and hash.
constexpr const char* kGenesisLabel = "VEL-TIRA M2M AUDIT CHAIN GENESIS";
constexpr const char* kGenesisTimestamp = "2026-01-01T00:00:00Z";
const std::string kZeroHash(64, '0');

// The index of the first entry at or after `from` that does not link to its
// predecessor or does not carry its own chain hash; entries.size() if none.
template <class Entries>
size_t firstBrokenLink(const Entries& entries, size_t from) {
  // Starting above 0 relies on the entries before `from` having been checked already, as
  // entries[from - 1] only supplies the hash to link to. With from equal to entries.size() the
  // loop does not run and nothing counts as broken.
  for (size_t i = from; i < entries.size(); ++i) {
    const AuditEntry& e = entries[i];
    const std::string& expected_prev = i == 0 ? kZeroHash : entries[i - 1].EntryHash;
    if (e.PrevHash != expected_prev ||
        computeChainHash(e.Index, e.Timestamp, e.UUID, e.Action, e.Status, e.PayloadHash, e.PrevHash) !=
            e.EntryHash) {
      return i;
    }
  }
  return entries.size();
}

}  // namespace

size_t clampLimit(int64_t limit, size_t size) {
  // The sign test comes first, so the cast to unsigned sees only positive values. With size 3,
  // limits 0, -1 and 5 give 3, and limit 2 gives 2.
  return limit <= 0 || static_cast<uint64_t>(limit) > size ? size : static_cast<size_t>(limit);
}

std::string GenerateSHA256(std::string_view text) { return support::SHA256Hex(text); }

std::string computeChainHash(int64_t index, std::string_view timestamp, std::string_view uuid,
                             std::string_view action, std::string_view status, std::string_view payload_hash,
                             std::string_view prev_hash) {
  // Field order and separator are part of the hash: changing either makes hashes computed earlier
  // fail verification.
  std::string text = support::Itoa(index);
  for (std::string_view part : {timestamp, uuid, action, status, payload_hash, prev_hash}) {
    text += '|';
    text += part;
  }
  return GenerateSHA256(text);
}

AuditIntegrity VerifyAuditChain(const std::vector<AuditEntry>& entries) {
  AuditIntegrity out;
  out.Length = static_cast<int64_t>(entries.size());
  if (entries.empty()) return out;
  out.HeadHash = entries.back().EntryHash;
  out.Valid = firstBrokenLink(entries, 0) == entries.size();
  return out;
}

AuditLog::AuditLog(Clock clock) : clock_(std::move(clock)) {
  AuditEntry genesis;
  genesis.Index = 0;
  genesis.Timestamp = kGenesisTimestamp;
  genesis.UUID = kGenesisUUID;
  genesis.Action = kActionInitChain;
  genesis.Status = "OK";
  genesis.PayloadHash = GenerateSHA256(kGenesisLabel);
  genesis.PrevHash = kZeroHash;
  genesis.EntryHash = computeChainHash(0, genesis.Timestamp, genesis.UUID, genesis.Action, genesis.Status,
                                       genesis.PayloadHash, genesis.PrevHash);
  // Must precede the move below, after which genesis.UUID can no longer be relied on.
  by_uuid_[genesis.UUID].push_back(0);
  entries_.push_back(std::move(genesis));
}

AuditEntry AuditLog::appendLocked(std::string_view uuid, std::string_view action, std::string_view status,
                                  std::string_view payload_hash) {
  AuditEntry e;
  e.UUID = uuid;
  e.Action = action;
  e.Status = status;
  e.PayloadHash = payload_hash;
  // The previous hash, index and timestamp are read under the lock, so concurrent appends cannot
  // link to the same predecessor or share an index.
  std::unique_lock lock(mu_);
  e.PrevHash = entries_.empty() ? std::string() : entries_.back().EntryHash;
  e.Index = static_cast<int64_t>(entries_.size());
  e.Timestamp = support::FormatRFC3339(clock_().UTC());
  e.EntryHash = computeChainHash(e.Index, e.Timestamp, e.UUID, e.Action, e.Status, e.PayloadHash, e.PrevHash);
  // entries_.size() is the new entry's position only until the entry is pushed.
  by_uuid_[e.UUID].push_back(entries_.size());
  entries_.push_back(e);
  return e;
}

std::vector<AuditEntry> AuditLog::GetAuditTrail(std::string_view uuid) const {
  std::shared_lock lock(mu_);
  if (uuid.empty()) return std::vector<AuditEntry>(entries_.begin(), entries_.end());
  std::vector<AuditEntry> out;
  auto it = by_uuid_.find(std::string(uuid));
  if (it == by_uuid_.end()) return out;
  out.reserve(it->second.size());
  for (size_t i : it->second) out.push_back(entries_[i]);
  return out;
}

std::vector<AuditEntry> AuditLog::RecentEntries(int64_t limit) const {
  std::shared_lock lock(mu_);
  size_t n = clampLimit(limit, entries_.size());
  return std::vector<AuditEntry>(entries_.rbegin(), entries_.rbegin() + static_cast<std::ptrdiff_t>(n));
}

AuditIntegrity AuditLog::VerifyAuditIntegrity() const {
  std::shared_lock lock(mu_);
  std::lock_guard memo(verified_mu_);
  // Callers share mu_, so the memo needs its own mutex. With 10 entries verified and 3 appended
  // since, only indexes 10 to 12 are hashed. Once a break is found, verified_valid_ stays false
  // and later calls skip the check.
  if (verified_valid_) {
    verified_len_ = firstBrokenLink(entries_, verified_len_);
    verified_valid_ = verified_len_ == entries_.size();
  }
  AuditIntegrity out;
  out.Valid = verified_valid_;
  out.Length = static_cast<int64_t>(entries_.size());
  out.HeadHash = entries_.empty() ? std::string() : entries_.back().EntryHash;
  return out;
}

}  // namespace vel::queue
