// The book's audit trail: an append-only table whose entries are chained by
// SHA-256, each written in the transaction of the state change it records.
// An entry about a payment also seals the payment's record as it stands
// after the change (its hash, see payment_seal.h), and names the officer who
// acted and the note given. The chain starts with a fixed genesis entry of
// the book.
//
// Entry hash: SHA-256 of "index|timestamp|uuid|action|status|payload_hash|
// prev_hash" (the terminal's audit rule), followed, for an entry with a
// seal, an officer or a note, by "|record_hash|SHA-256(officer)|SHA-256(note)"
// (free text hashed, so that no text can pass for another field's). Entries
// written before seals existed keep the first rule and still verify.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/database.h"
#include "queue/audit_log.h"
#include "support/json.h"

namespace vel::officer {

// Actions of the book's entries; the uuid of an entry is the payment
// reference, or the message identification for a received message.
inline constexpr const char* kActionReceiveMessage = "RECEIVE_MESSAGE";
inline constexpr const char* kActionBook = "BOOK";
inline constexpr const char* kActionRelease = "RELEASE";
inline constexpr const char* kActionApproveRelease = "APPROVE_RELEASE";  // the first of two officers
inline constexpr const char* kActionSettle = "SETTLE";
inline constexpr const char* kActionRejectPrefix = "REJECT_";  // followed by the reason code
inline constexpr const char* kActionHold = "HOLD";
inline constexpr const char* kActionReview = "REVIEW";  // Hold -> Ready
inline constexpr const char* kActionCharge = "BOOK_CHARGE";
inline constexpr const char* kActionBankSync = "BANK_SYNC";  // uuid: the account synchronised
// Seals a payment booked before entries carried seals (schema migration).
inline constexpr const char* kActionSeal = "SEAL";

struct AuditEntry {
  int64_t Index = 0;  // 0 for the genesis entry
  std::string Timestamp;
  std::string UUID;
  std::string Action;
  std::string Status;
  std::string PayloadHash;
  std::string PrevHash;
  std::string EntryHash;
  std::string RecordHash;  // the payment's seal after the change; "" for other entries
  std::string Officer;     // who acted; "" for the service's own entries
  std::string Note;        // the officer's words
};
VEL_JSON_RECORD(AuditEntry, VEL_FIELD("index", Index), VEL_FIELD("timestamp", Timestamp), VEL_FIELD("uuid", UUID),
                VEL_FIELD("action", Action), VEL_FIELD("status", Status), VEL_FIELD("payload_hash", PayloadHash),
                VEL_FIELD("prev_hash", PrevHash), VEL_FIELD("entry_hash", EntryHash),
                VEL_FIELD("record_hash", RecordHash), VEL_FIELD("officer", Officer), VEL_FIELD("note", Note))

// What one entry records.
struct AuditEvent {
  std::string UUID;
  std::string Action;
  std::string Status;
  std::string PayloadHash;
  std::string RecordHash;
  std::string Officer;
  std::string Note;
};

// The hash an entry must carry (see above).
std::string EntryHashOf(const AuditEntry& e);

// Writes the genesis entry into an empty audit table (first migration).
Status AppendGenesisEntry(Database& db);

// Appends one entry stamped now, linked to the newest one. Call inside the
// transaction of the change it records.
Status AppendAuditEntry(Database& db, const AuditEvent& event);
Status AppendAuditEntry(Database& db, std::string_view uuid, std::string_view action, std::string_view status,
                        std::string_view payload_hash);

// The entries from the one numbered `from_index` on, oldest first.
Result<std::vector<AuditEntry>> AuditEntriesFrom(Database& db, int64_t from_index);

// The newest `limit` entries, newest first.
Result<std::vector<AuditEntry>> RecentAuditEntries(Database& db, int64_t limit);

// The newest entry sealing the payment's record, if any.
Result<std::optional<AuditEntry>> LatestSealOf(Database& db, const std::string& ref);

// The chain's length and newest entry hash.
struct ChainHead {
  int64_t Length = 0;
  std::string HeadHash;
};
Result<ChainHead> ChainHeadOf(Database& db);
// The entry hash at one index, or nothing when the chain is shorter.
Result<std::optional<std::string>> EntryHashAt(Database& db, int64_t index);

}  // namespace vel::officer
