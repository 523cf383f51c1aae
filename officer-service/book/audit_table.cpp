/*
 * Stores the audit trail as a hash chain and reads it back. An append reads the newest row for the
 * next index and the previous hash, fills in an entry, computes its hash last and inserts it.
 * Queries that return whole entries share one column list, and rows are mapped back by position.
 * No transaction is opened here, so the caller's must hold the head read and the insert together,
 * or two appends could link to the same entry.
 */
#include "book/audit_table.h"

#include <string>

#include "support/timestamp.h"

namespace vel::officer {

namespace {

// The same genesis in every book, so that two books' chains can be compared.
constexpr const char* kGenesisLabel = "VEL-OFFICER BOOK AUDIT CHAIN GENESIS";
// Part of the hashed genesis entry: another value here changes its hash, and with it every later
// link of a new book.
constexpr const char* kGenesisTimestamp = "2026-01-01T00:00:00Z";
// Stands as the previous hash of entry 0, which has no predecessor; 64 characters, the length of a
// SHA-256 in hex.
const std::string kZeroHash(64, '0');

// The order is a contract: insertEntry binds and entryOf reads by position, so a new column must
// be added in all three places.
constexpr const char* kColumns =
    "idx, timestamp, uuid, action, status, payload_hash, prev_hash, entry_hash, record_hash, officer, note";

Status insertEntry(Database& db, const AuditEntry& e) {
  // An entry of the first rule names only the first columns: the genesis
  // entry is written before the others exist.
  const bool first_rule = e.RecordHash.empty() && e.Officer.empty() && e.Note.empty();
  // The short form leaves record_hash, officer and note to the table's defaults.
  auto st = db.Prepare(first_rule ? "INSERT INTO audit (idx, timestamp, uuid, action, status, payload_hash, prev_hash, "
                                    "entry_hash) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"
                                  : std::string("INSERT INTO audit (") + kColumns +
                                        ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  if (!st) return st.error();
  // Parameters count from 1, while the result columns in entryOf count from 0: uuid is Bind(3) but
  // Text(2).
  st->Bind(1, e.Index).Bind(2, e.Timestamp).Bind(3, e.UUID).Bind(4, e.Action).Bind(5, e.Status);
  st->Bind(6, e.PayloadHash).Bind(7, e.PrevHash).Bind(8, e.EntryHash);
  if (first_rule) return st->Run();
  st->Bind(9, e.RecordHash).Bind(10, e.Officer).Bind(11, e.Note);
  return st->Run();
}

AuditEntry entryOf(const Statement& st) {
  AuditEntry e;
  e.Index = st.Int(0);
  e.Timestamp = st.Text(1);
  e.UUID = st.Text(2);
  e.Action = st.Text(3);
  e.Status = st.Text(4);
  e.PayloadHash = st.Text(5);
  e.PrevHash = st.Text(6);
  e.EntryHash = st.Text(7);
  e.RecordHash = st.Text(8);
  e.Officer = st.Text(9);
  e.Note = st.Text(10);
  return e;
}

Result<std::vector<AuditEntry>> entries(Statement& st) {
  std::vector<AuditEntry> out;
  // A row that fails midway discards those already read, so a caller gets the full list or an
  // error.
  if (Status s = ForEachRow(st, [&](const Statement& r) { out.push_back(entryOf(r)); }); !s) return s.error();
  return out;
}

AuditEntry chained(int64_t index, std::string timestamp, const AuditEvent& event, std::string prev) {
  AuditEntry e;
  e.Index = index;
  e.Timestamp = std::move(timestamp);
  e.UUID = event.UUID;
  e.Action = event.Action;
  e.Status = event.Status;
  e.PayloadHash = event.PayloadHash;
  e.PrevHash = std::move(prev);
  e.RecordHash = event.RecordHash;
  e.Officer = event.Officer;
  e.Note = event.Note;
  // Must stay last: the hash covers every other field, the previous hash included.
  e.EntryHash = EntryHashOf(e);
  return e;
}

}  // namespace

// The fields alone choose the rule, so the same function serves for writing and for verifying.
// e.EntryHash is not an input.
std::string EntryHashOf(const AuditEntry& e) {
  const std::string base =
      queue::computeChainHash(e.Index, e.Timestamp, e.UUID, e.Action, e.Status, e.PayloadHash, e.PrevHash);
  if (e.RecordHash.empty() && e.Officer.empty() && e.Note.empty()) return base;
  // One filled field of the three is enough for the long form. With only an officer given, the
  // text ends "|prev_hash||SHA-256(officer)|SHA-256 of the empty note".
  return queue::GenerateSHA256(std::to_string(e.Index) + "|" + e.Timestamp + "|" + e.UUID + "|" + e.Action + "|" +
                               e.Status + "|" + e.PayloadHash + "|" + e.PrevHash + "|" + e.RecordHash + "|" +
                               queue::GenerateSHA256(e.Officer) + "|" + queue::GenerateSHA256(e.Note));
}

Status AppendGenesisEntry(Database& db) {
  // The last three fields are empty, so both the hash and the insert take the first rule.
  return insertEntry(db, chained(0, kGenesisTimestamp,
                                 {queue::kGenesisUUID, queue::kActionInitChain, "OK",
                                  queue::GenerateSHA256(kGenesisLabel), "", "", ""},
                                 kZeroHash));
}

Status AppendAuditEntry(Database& db, const AuditEvent& event) {
  auto head = ChainHeadOf(db);
  if (!head) return head.error();
  // Indexes start at 0, so the length is also the next index: with entry 41 as the newest, Length
  // is 42 and the new entry gets index 42.
  return insertEntry(db, chained(head->Length, support::FormatRFC3339(support::Timestamp::NowUTC()), event,
                                 head->Length > 0 ? head->HeadHash : kZeroHash));
}

Status AppendAuditEntry(Database& db, std::string_view uuid, std::string_view action, std::string_view status,
                        std::string_view payload_hash) {
  // With no seal, officer or note, these entries are hashed by the first rule.
  return AppendAuditEntry(db, AuditEvent{std::string(uuid), std::string(action), std::string(status),
                                         std::string(payload_hash), "", "", ""});
}

Result<std::vector<AuditEntry>> AuditEntriesFrom(Database& db, int64_t from_index) {
  auto st = db.Prepare(std::string("SELECT ") + kColumns + " FROM audit WHERE idx >= ? ORDER BY idx");
  if (!st) return st.error();
  st->Bind(1, from_index);
  return entries(*st);
}

Result<std::vector<AuditEntry>> RecentAuditEntries(Database& db, int64_t limit) {
  auto st = db.Prepare(std::string("SELECT ") + kColumns + " FROM audit ORDER BY idx DESC LIMIT ?");
  if (!st) return st.error();
  st->Bind(1, limit);
  return entries(*st);
}

Result<std::optional<AuditEntry>> LatestSealOf(Database& db, const std::string& ref) {
  // Entries about the same uuid without a seal are skipped, so an older sealed entry can be the
  // answer.
  auto st = db.Prepare(std::string("SELECT ") + kColumns +
                       " FROM audit WHERE uuid = ? AND record_hash <> '' ORDER BY idx DESC LIMIT 1");
  if (!st) return st.error();
  st->Bind(1, ref);
  auto found = entries(*st);
  if (!found) return found.error();
  if (found->empty()) return std::optional<AuditEntry>();
  return std::optional<AuditEntry>(std::move(found->front()));
}

Result<ChainHead> ChainHeadOf(Database& db) {
  auto st = db.Prepare("SELECT idx, entry_hash FROM audit ORDER BY idx DESC LIMIT 1");
  if (!st) return st.error();
  auto row = st->Step();
  if (!row) return row.error();
  if (!*row) return ChainHead{};
  // The length comes from the highest index, not from counting rows; a gap in the middle does not
  // show here.
  return ChainHead{st->Int(0) + 1, st->Text(1)};
}

Result<std::optional<std::string>> EntryHashAt(Database& db, int64_t index) {
  auto st = db.Prepare("SELECT entry_hash FROM audit WHERE idx = ?");
  if (!st) return st.error();
  st->Bind(1, index);
  auto row = st->Step();
  if (!row) return row.error();
  if (!*row) return std::optional<std::string>();
  return std::optional<std::string>(st->Text(0));
}

}  // namespace vel::officer
