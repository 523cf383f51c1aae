#include "book/audit_table.h"

#include <string>

#include "support/timestamp.h"

namespace vel::officer {

namespace {

// The same genesis in every book, so that two books' chains can be compared.
constexpr const char* kGenesisLabel = "VEL-OFFICER BOOK AUDIT CHAIN GENESIS";
constexpr const char* kGenesisTimestamp = "2026-01-01T00:00:00Z";
const std::string kZeroHash(64, '0');

constexpr const char* kColumns = "idx, timestamp, uuid, action, status, payload_hash, prev_hash, entry_hash";

Status insertEntry(Database& db, const queue::AuditEntry& e) {
  auto st = db.Prepare(std::string("INSERT INTO audit (") + kColumns + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  if (!st) return st.error();
  st->Bind(1, e.Index).Bind(2, e.Timestamp).Bind(3, e.UUID).Bind(4, e.Action).Bind(5, e.Status);
  st->Bind(6, e.PayloadHash).Bind(7, e.PrevHash).Bind(8, e.EntryHash);
  return st->Run();
}

queue::AuditEntry entryOf(const Statement& st) {
  queue::AuditEntry e;
  e.Index = st.Int(0);
  e.Timestamp = st.Text(1);
  e.UUID = st.Text(2);
  e.Action = st.Text(3);
  e.Status = st.Text(4);
  e.PayloadHash = st.Text(5);
  e.PrevHash = st.Text(6);
  e.EntryHash = st.Text(7);
  return e;
}

queue::AuditEntry chained(int64_t index, std::string timestamp, std::string_view uuid, std::string_view action,
                          std::string_view status, std::string_view payload_hash, std::string prev) {
  queue::AuditEntry e;
  e.Index = index;
  e.Timestamp = std::move(timestamp);
  e.UUID = uuid;
  e.Action = action;
  e.Status = status;
  e.PayloadHash = payload_hash;
  e.PrevHash = std::move(prev);
  e.EntryHash = queue::computeChainHash(e.Index, e.Timestamp, e.UUID, e.Action, e.Status, e.PayloadHash, e.PrevHash);
  return e;
}

}  // namespace

Status AppendGenesisEntry(Database& db) {
  return insertEntry(db, chained(0, kGenesisTimestamp, queue::kGenesisUUID, queue::kActionInitChain, "OK",
                                 queue::GenerateSHA256(kGenesisLabel), kZeroHash));
}

Status AppendAuditEntry(Database& db, std::string_view uuid, std::string_view action, std::string_view status,
                        std::string_view payload_hash) {
  auto last = db.Prepare("SELECT idx, entry_hash FROM audit ORDER BY idx DESC LIMIT 1");
  if (!last) return last.error();
  auto row = last->Step();
  if (!row) return row.error();
  const int64_t index = *row ? last->Int(0) + 1 : 0;
  std::string prev = *row ? last->Text(1) : kZeroHash;
  return insertEntry(db, chained(index, support::FormatRFC3339(support::Timestamp::NowUTC()), uuid, action, status,
                                 payload_hash, std::move(prev)));
}

Result<std::vector<queue::AuditEntry>> AuditEntriesFrom(Database& db, int64_t from_index) {
  auto st = db.Prepare(std::string("SELECT ") + kColumns + " FROM audit WHERE idx >= ? ORDER BY idx");
  if (!st) return st.error();
  st->Bind(1, from_index);
  std::vector<queue::AuditEntry> out;
  if (Status s = ForEachRow(*st, [&](const Statement& r) { out.push_back(entryOf(r)); }); !s) return s.error();
  return out;
}

Result<std::vector<queue::AuditEntry>> RecentAuditEntries(Database& db, int64_t limit) {
  auto st = db.Prepare(std::string("SELECT ") + kColumns + " FROM audit ORDER BY idx DESC LIMIT ?");
  if (!st) return st.error();
  st->Bind(1, limit);
  std::vector<queue::AuditEntry> out;
  if (Status s = ForEachRow(*st, [&](const Statement& r) { out.push_back(entryOf(r)); }); !s) return s.error();
  return out;
}

}  // namespace vel::officer
