// The transaction agent: the process-wide, in-memory queue of executed
// payments. Every state change is written to the agent's audit log. Nothing
// is persisted and nothing is evicted: a record and its entries live as long
// as the process.
//
// Locking: the agent's reader-writer lock, then the log's; never the reverse.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "queue/audit_log.h"
#include "support/json.h"
#include "support/result.h"

namespace vel::queue {

using TxState = std::string;
inline constexpr const char* kTxPending = "PENDING";
inline constexpr const char* kTxProcessing = "PROCESSING";
inline constexpr const char* kTxDone = "DONE";
inline constexpr const char* kTxError = "ERROR";

struct QueuedTransaction {
  std::string UUID;  // "TX-GE-" + YYYYMMDD + "-" + sequence (at least four digits)
  std::string MessageID;
  std::string EndToEndID;
  std::string Amount;  // decimal text
  std::string Currency;
  std::string Debtor;
  std::string Creditor;
  TxState State;
  std::string ErrorCode;    // the rule that put the transaction on hold
  std::string PayloadHash;  // SHA-256 hex of the payload, or the hash given to MoveToDone
  std::string CreatedAt;
  std::string UpdatedAt;
};
VEL_JSON_RECORD(QueuedTransaction, VEL_FIELD("uuid", UUID), VEL_FIELD("message_id", MessageID),
                VEL_FIELD("end_to_end_id", EndToEndID), VEL_FIELD("amount", Amount), VEL_FIELD("currency", Currency),
                VEL_FIELD("debtor", Debtor), VEL_FIELD("creditor", Creditor), VEL_FIELD("state", State),
                VEL_FIELD_OMIT("error_code", ErrorCode), VEL_FIELD("payload_hash", PayloadHash),
                VEL_FIELD("created_at", CreatedAt), VEL_FIELD("updated_at", UpdatedAt))

struct TransactionListing {
  std::vector<QueuedTransaction> Transactions;  // newest first
  // "PENDING", "PROCESSING", "DONE", "ERROR" and "TOTAL".
  std::map<std::string, int64_t> Counts;
};

class Agent {
 public:
  // An empty queue over a new audit log (which holds its genesis entry).
  explicit Agent(Clock clock = support::Timestamp::NowUTC);
  Agent(const Agent&) = delete;
  Agent& operator=(const Agent&) = delete;

  // Records a PENDING transaction whose payload hash is the SHA-256 of
  // payload; returns its UUID.
  std::string CreateTransaction(std::string_view message_id, std::string_view end_to_end_id,
                                std::string_view amount, std::string_view currency, std::string_view debtor,
                                std::string_view creditor, std::string_view payload);

  // State changes. Any state may move to any other; each move writes one
  // audit entry. An unknown UUID: "transaction <uuid> not found", no change.
  Status MoveToProcessing(std::string_view uuid);
  // A non-empty new_payload_hash replaces the record's payload hash.
  Status MoveToDone(std::string_view uuid, std::string_view new_payload_hash);
  Status MoveToError(std::string_view uuid, std::string_view error_code);

  // The newest limit transactions (limit <= 0 or too large: all) and the
  // counts per state over the whole queue.
  TransactionListing RecentTransactions(int64_t limit) const;

  AuditLog& Audit() { return audit_; }
  const AuditLog& Audit() const { return audit_; }

 private:
  // Runs change on the record under the write lock and appends the audit
  // entry (uuid, action(record), record.State, record.PayloadHash).
  template <class Change>
  Status moveTo(std::string_view uuid, const TxState& state, Change change);

  mutable std::shared_mutex mu_;
  std::atomic<uint64_t> seq_{0};
  std::unordered_map<std::string, QueuedTransaction> txByID_;
  std::vector<std::string> txOrder_;
  AuditLog audit_;
  Clock clock_;
  std::map<TxState, int64_t> state_counts_;  // transactions per state
};

// The process-wide agent, created once on the first call from any thread.
Agent& GetAgent();

}  // namespace vel::queue
