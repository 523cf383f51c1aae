#include "book/schema.h"

#include <string>
#include <vector>

#include "book/audit_table.h"
#include "book/bank_sync_table.h"
#include "book/payment_seal.h"
#include "book/search_text.h"
#include "messages/message_content.h"
#include "support/strings.h"

namespace vel::officer {

namespace {

struct Migration {
  int version;
  // For either database; {ROW_KEY} stands for the type of a numbered key
  // (nullptr: no statements).
  const char* sql;
  // What PostgreSQL needs beyond it (nullptr: nothing).
  const char* postgres;
  // Work beyond the statements, in the same transaction.
  Status (*after)(Database&);
};

// SQLite's rowid key; a 64-bit key on PostgreSQL. The book numbers its rows
// itself under its write lock.
std::string forDialect(const char* sql, Dialect dialect) {
  return support::ReplaceAll(sql, "{ROW_KEY}",
                             dialect == Dialect::kSQLite ? "INTEGER PRIMARY KEY" : "BIGINT PRIMARY KEY");
}

// Messages as received, payments as booked (their state in columns, the rest
// of the record as JSON), fees as posted, and the hash-chained audit trail.
constexpr const char* kInitialSchema = R"sql(
CREATE TABLE messages (
  msg_id TEXT PRIMARY KEY,
  received_at TEXT NOT NULL,
  payload TEXT NOT NULL,
  payload_hash TEXT NOT NULL,
  orgnl_cre_dt_tm TEXT NOT NULL,
  nb_of_txs TEXT NOT NULL,
  ctrl_sum TEXT NOT NULL
);
CREATE TABLE payments (
  seq {ROW_KEY},
  ref TEXT NOT NULL UNIQUE,
  msg_id TEXT NOT NULL REFERENCES messages(msg_id),
  position INTEGER NOT NULL,
  pmt_inf_id TEXT NOT NULL,
  book TEXT NOT NULL,
  tx_sts TEXT NOT NULL,
  reason_code TEXT NOT NULL DEFAULT '',
  reason_text TEXT NOT NULL DEFAULT '',
  note TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  search_text TEXT NOT NULL,
  record TEXT NOT NULL
);
CREATE INDEX payments_by_message ON payments(msg_id, position);
CREATE INDEX payments_by_book ON payments(book, seq);
CREATE TABLE charges (
  seq {ROW_KEY},
  id TEXT NOT NULL UNIQUE,
  payment_ref TEXT NOT NULL REFERENCES payments(ref),
  kind TEXT NOT NULL,
  msg_id TEXT NOT NULL,
  uetr TEXT NOT NULL,
  amount TEXT NOT NULL,
  ccy TEXT NOT NULL,
  description TEXT NOT NULL,
  received_at TEXT NOT NULL
);
CREATE INDEX charges_by_payment ON charges(payment_ref);
CREATE TABLE audit (
  idx {ROW_KEY},
  timestamp TEXT NOT NULL,
  uuid TEXT NOT NULL,
  action TEXT NOT NULL,
  status TEXT NOT NULL,
  payload_hash TEXT NOT NULL,
  prev_hash TEXT NOT NULL,
  entry_hash TEXT NOT NULL
);
)sql";

// SQLite's instr(), which the payment search uses.
constexpr const char* kPostgresInitialFunctions = R"sql(
CREATE FUNCTION instr(text, text) RETURNS integer LANGUAGE sql IMMUTABLE AS 'SELECT strpos($1, $2)';
)sql";

// Audit entries that seal the payment's record and name the officer and
// note; pending approvals of a four-eyes release; what makes a message the
// same message again.
constexpr const char* kSealSchema = R"sql(
ALTER TABLE audit ADD COLUMN record_hash TEXT NOT NULL DEFAULT '';
ALTER TABLE audit ADD COLUMN officer TEXT NOT NULL DEFAULT '';
ALTER TABLE audit ADD COLUMN note TEXT NOT NULL DEFAULT '';
CREATE INDEX audit_by_uuid ON audit(uuid, idx);
ALTER TABLE payments ADD COLUMN approvals TEXT NOT NULL DEFAULT '';
ALTER TABLE messages ADD COLUMN content_hash TEXT NOT NULL DEFAULT '';
)sql";

// A book from before seals: its messages get their content hashes, and each
// payment one entry sealing its record as it stands, so that a change made
// from now on shows. The entries before stay as they were, and verify.
Status sealExistingBook(Database& db) {
  std::vector<std::pair<std::string, std::string>> messages;
  auto read = db.Prepare("SELECT msg_id, payload FROM messages ORDER BY msg_id");
  if (!read) return read.error();
  if (Status s = ForEachRow(*read, [&](const Statement& r) { messages.emplace_back(r.Text(0), r.Text(1)); }); !s) {
    return s;
  }
  for (const auto& [id, payload] : messages) {
    auto update = db.Prepare("UPDATE messages SET content_hash = ? WHERE msg_id = ?");
    if (!update) return update.error();
    if (Status s = update->Bind(1, MessageContentHash(payload)).Bind(2, id).Run(); !s) return s;
  }
  struct Booked {
    std::string Ref, Book, PayloadHash;
  };
  std::vector<Booked> payments;
  auto list = db.Prepare(
      "SELECT p.ref, p.book, m.payload_hash FROM payments p JOIN messages m ON m.msg_id = p.msg_id ORDER BY p.seq");
  if (!list) return list.error();
  Status walked = ForEachRow(*list, [&](const Statement& r) { payments.push_back({r.Text(0), r.Text(1), r.Text(2)}); });
  if (!walked) return walked;
  for (const Booked& p : payments) {
    auto seal = PaymentSeal(db, p.Ref);
    if (!seal) return seal.error();
    if (Status s = AppendAuditEntry(db, {p.Ref, kActionSeal, p.Book, p.PayloadHash, *seal, "", ""}); !s) return s;
  }
  return {};
}

const std::vector<Migration>& Migrations() {
  static const std::vector<Migration> all = {
      {1, kInitialSchema, kPostgresInitialFunctions, AppendGenesisEntry},
      {2, kBankSyncSchema, nullptr, nullptr},
      {3, kSealSchema, nullptr, sealExistingBook},
      // The search finds grouped digits and umlauts spelled either way.
      {4, nullptr, nullptr, RecomputeSearchTexts},
  };
  return all;
}

Result<int> currentVersion(Database& db) {
  Status s = db.Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
  if (!s) return s.error();
  auto st = db.Prepare("SELECT COALESCE(MAX(version), 0) FROM schema_version");
  if (!st) return st.error();
  auto row = st->Step();
  if (!row) return row.error();
  return static_cast<int>(st->Int(0));
}

}  // namespace

int LatestSchemaVersion() { return Migrations().back().version; }

Status Migrate(Database& db, int up_to) {
  for (const Migration& m : Migrations()) {
    if (m.version > up_to) break;
    auto tx = Transaction::Begin(db);
    if (!tx) return tx.error();
    // Read under the write lock: two services opening one new book at once
    // apply each migration exactly once.
    auto version = currentVersion(db);
    if (!version) return version.error();
    if (*version > LatestSchemaVersion()) {
      return Error{"book schema version " + std::to_string(*version) + " is newer than this program's (" +
                   std::to_string(LatestSchemaVersion()) + ")"};
    }
    if (*version >= m.version) continue;
    const std::string context = "migration " + std::to_string(m.version);
    if (m.sql != nullptr) {
      if (Status s = db.Exec(forDialect(m.sql, db.dialect())); !s) return WrapError(context, s.error());
    }
    if (m.postgres != nullptr && db.dialect() == Dialect::kPostgreSQL) {
      if (Status s = db.Exec(m.postgres); !s) return WrapError(context, s.error());
    }
    if (m.after != nullptr) {
      if (Status s = m.after(db); !s) return s;
    }
    auto mark = db.Prepare("INSERT INTO schema_version (version) VALUES (?)");
    if (!mark) return mark.error();
    if (Status s = mark->Bind(1, static_cast<int64_t>(m.version)).Run(); !s) return s;
    if (Status s = (*tx)->Commit(); !s) return s;
  }
  return {};
}

}  // namespace vel::officer
