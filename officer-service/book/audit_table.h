// The book's audit trail: an append-only table whose entries are chained by
// the same SHA-256 rule as the terminal's audit log, each written in the
// transaction of the state change it records. The chain starts with a fixed
// genesis entry of the book.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "book/database.h"
#include "queue/audit_log.h"

namespace vel::officer {

// Actions of the book's entries; the uuid of an entry is the payment
// reference, or the message identification for a received message.
inline constexpr const char* kActionReceiveMessage = "RECEIVE_MESSAGE";
inline constexpr const char* kActionBook = "BOOK";
inline constexpr const char* kActionRelease = "RELEASE";
inline constexpr const char* kActionSettle = "SETTLE";
inline constexpr const char* kActionRejectPrefix = "REJECT_";  // followed by the reason code
inline constexpr const char* kActionHold = "HOLD";
inline constexpr const char* kActionCharge = "BOOK_CHARGE";
inline constexpr const char* kActionBankSync = "BANK_SYNC";  // uuid: the account synchronised

// Writes the genesis entry into an empty audit table (first migration).
Status AppendGenesisEntry(Database& db);

// Appends one entry stamped now, linked to the newest one. Call inside the
// transaction of the change it records.
Status AppendAuditEntry(Database& db, std::string_view uuid, std::string_view action, std::string_view status,
                        std::string_view payload_hash);

// The entries from the one numbered `from_index` on, oldest first.
Result<std::vector<queue::AuditEntry>> AuditEntriesFrom(Database& db, int64_t from_index);

// The newest `limit` entries, newest first.
Result<std::vector<queue::AuditEntry>> RecentAuditEntries(Database& db, int64_t limit);

}  // namespace vel::officer
