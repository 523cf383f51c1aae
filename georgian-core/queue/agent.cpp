/*
 * Holds the transaction queue in memory: records by ID, their creation order, a count per state
 * and an audit log, all guarded by one mutex. Creation enters a record as pending, and the three
 * Move methods share moveTo, which changes state, counts and audit entry under one exclusive lock.
 * Listings take a shared lock.
 */
#include "queue/agent.h"

#include <cinttypes>

#include "support/goformat.h"

namespace vel::queue {

// Members are initialised in the order the class declares them, so audit_ has to be declared
// before clock_; otherwise it would copy a clock already moved from.
Agent::Agent(Clock clock) : audit_(clock), clock_(std::move(clock)) {}

std::string Agent::CreateTransaction(std::string_view message_id, std::string_view end_to_end_id,
                                     std::string_view amount, std::string_view currency, std::string_view debtor,
                                     std::string_view creditor, std::string_view payload) {
  // Hashing needs no lock.
  std::string payload_hash = GenerateSHA256(payload);
  std::unique_lock lock(mu_);
  uint64_t n = ++seq_;
  support::Timestamp now = clock_().UTC();
  support::CivilTime day = support::ToCivil(now);

  QueuedTransaction tx;
  // The seventh transaction, created on 11 March 2024, becomes TX-GE-20240311-0007. The counter
  // does not restart with the day, and beyond 9999 the number simply grows wider.
  tx.UUID = support::Sprintf("TX-GE-%04" PRId64 "%02d%02d-%04" PRIu64, day.year, day.month, day.day, n);
  tx.MessageID = message_id;
  tx.EndToEndID = end_to_end_id;
  tx.Amount = amount;
  tx.Currency = currency;
  tx.Debtor = debtor;
  tx.Creditor = creditor;
  tx.State = kTxPending;
  tx.PayloadHash = payload_hash;
  tx.CreatedAt = support::FormatRFC3339(now);
  tx.UpdatedAt = tx.CreatedAt;

  // Copied first, because tx is moved into the map two lines below.
  std::string uuid = tx.UUID;
  txOrder_.push_back(uuid);
  txByID_.emplace(uuid, std::move(tx));
  ++state_counts_[kTxPending];
  audit_.appendLocked(uuid, kActionCreateTx, kTxPending, payload_hash);
  return uuid;
}

template <class Change>
Status Agent::moveTo(std::string_view uuid, const TxState& state, Change change) {
  std::unique_lock lock(mu_);
  auto it = txByID_.find(std::string(uuid));
  // An unknown ID returns before any count, record or audit entry is touched.
  if (it == txByID_.end()) return Error{"transaction " + std::string(uuid) + " not found"};
  QueuedTransaction& tx = it->second;
  // The old state's count must drop before tx.State is overwritten. The current state is not
  // checked, so the order of moves is up to the caller.
  --state_counts_[tx.State];
  ++state_counts_[state];
  tx.State = state;
  // Runs before the audit entry so that the entry carries a payload hash replaced by the change.
  std::string action = change(tx);
  tx.UpdatedAt = support::FormatRFC3339(clock_().UTC());
  audit_.appendLocked(tx.UUID, action, tx.State, tx.PayloadHash);
  return {};
}

Status Agent::MoveToProcessing(std::string_view uuid) {
  return moveTo(uuid, kTxProcessing, [](QueuedTransaction&) { return std::string(kActionValidateAndRoute); });
}

Status Agent::MoveToDone(std::string_view uuid, std::string_view new_payload_hash) {
  return moveTo(uuid, kTxDone, [&](QueuedTransaction& tx) {
    // An empty hash keeps the one already stored.
    if (!new_payload_hash.empty()) tx.PayloadHash = new_payload_hash;
    return std::string(kActionReadyForBank);
  });
}

Status Agent::MoveToError(std::string_view uuid, std::string_view error_code) {
  return moveTo(uuid, kTxError, [&](QueuedTransaction& tx) {
    tx.ErrorCode = error_code;
    return kActionHoldPrefix + std::string(error_code);
  });
}

TransactionListing Agent::RecentTransactions(int64_t limit) const {
  TransactionListing out;
  std::shared_lock lock(mu_);
  // The zeros make states without transactions appear in the result too.
  out.Counts = {{kTxPending, 0}, {kTxProcessing, 0}, {kTxDone, 0}, {kTxError, 0},
                {"TOTAL", static_cast<int64_t>(txOrder_.size())}};
  // Kept up to date by every change, so a status read does not walk the
  // whole queue (a long-running terminal holds hundreds of thousands).
  for (const auto& [state, count] : state_counts_) out.Counts[state] += count;
  size_t n = clampLimit(limit, txOrder_.size());
  out.Transactions.reserve(n);
  // Walks from the newest entry back. n must not exceed the list's size, or the end iterator would
  // lie outside it.
  for (auto it = txOrder_.rbegin(); it != txOrder_.rbegin() + static_cast<std::ptrdiff_t>(n); ++it) {
    auto found = txByID_.find(*it);
    if (found != txByID_.end()) out.Transactions.push_back(found->second);
  }
  return out;
}

Agent& GetAgent() {
  static Agent agent;
  return agent;
}

}  // namespace vel::queue
