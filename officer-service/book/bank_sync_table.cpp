/*
 * Stores what a bank sync brought for one account and reads the fees among it back out.
 * StoreBankSync writes a new snapshot row for each balance, then the movements whose key the table
 * does not hold, then an audit entry with the counts and a hash of the content. IsBankCharge
 * decides at insert time whether a movement is a fee; the answer is kept in is_charge, which
 * BankChargeRecords later filters on. The helpers hand the first error back and leave undoing
 * earlier rows to the caller's transaction.
 */
#include "book/bank_sync_table.h"

#include "book/audit_table.h"
#include "book/sequence.h"
#include "queue/audit_log.h"
#include "support/goformat.h"
#include "support/json.h"
#include "support/strings.h"

namespace vel::officer {

const char* const kBankSyncSchema = R"sql(
CREATE TABLE balance_snapshots (
  seq {ROW_KEY},
  account TEXT NOT NULL,
  currency TEXT NOT NULL,
  current_balance TEXT NOT NULL,
  available_balance TEXT NOT NULL,
  sandbox_url TEXT NOT NULL,
  taken_at TEXT NOT NULL
);
CREATE TABLE bank_movements (
  movement_id TEXT PRIMARY KEY,
  seq INTEGER NOT NULL UNIQUE,
  account TEXT NOT NULL,
  is_charge INTEGER NOT NULL,
  amount TEXT NOT NULL,
  ccy TEXT NOT NULL,
  value_date TEXT NOT NULL,
  description TEXT NOT NULL,
  record TEXT NOT NULL,
  loaded_at TEXT NOT NULL
);
CREATE INDEX bank_movements_charges ON bank_movements(is_charge, seq);
)sql";

namespace {

constexpr const char* kChargeKind = "camt.054";

// Amounts are kept as text with two decimals, so 12.5 is stored as "12.50".
std::string money(double amount) { return support::Sprintf("%.2f", amount); }

// Words of a text, lower-cased, split at anything but ASCII letters.
std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  // The added space ends the last word, so that it is pushed like the others: "Fee-12 paid" gives
  // "fee" and "paid".
  for (char c : support::ToLower(text) + " ") {
    if (c >= 'a' && c <= 'z') {
      word += c;
    } else if (!word.empty()) {
      out.push_back(std::move(word));
      // A moved-from string has no specified content, so it is emptied before the next word
      // starts.
      word.clear();
    }
  }
  return out;
}

// A movement the bank gave no identification is known by its content.
std::string movementKey(const domain::AccountMovement& m, const std::string& record) {
  // The same record synced twice hashes to the same key, which lets the insert skip it the second
  // time.
  return m.MovementID.empty() ? "SHA-" + queue::GenerateSHA256(record) : m.MovementID;
}

Result<int64_t> addSnapshots(Database& db, const BankSync& sync, const std::string& now) {
  int64_t added = 0;
  // Balances are not compared with earlier ones: a repeated sync adds its snapshots again.
  for (const domain::AccountBalance& b : sync.Balances) {
    auto seq = NextSeq(db, "balance_snapshots");
    if (!seq) return seq.error();
    auto st = db.Prepare(
        "INSERT INTO balance_snapshots (seq, account, currency, current_balance, available_balance, sandbox_url, "
        "taken_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
    if (!st) return st.error();
    st->Bind(1, *seq).Bind(2, b.AccountNumber.empty() ? sync.Account : b.AccountNumber).Bind(3, b.Currency);
    st->Bind(4, money(b.CurrentBalance)).Bind(5, money(b.AvailableBalance)).Bind(6, sync.SandboxURL).Bind(7, now);
    if (Status s = st->Run(); !s) return s.error();
    ++added;
  }
  return added;
}

Status addMovements(Database& db, const BankSync& sync, const std::string& now, BankSyncCounts& counts) {
  auto seq = NextSeq(db, "bank_movements");
  if (!seq) return seq.error();
  for (const domain::AccountMovement& m : sync.Movements) {
    const std::string record = json::Marshal(m);
    const bool charge = IsBankCharge(m);
    auto st = db.Prepare(
        "INSERT INTO bank_movements (movement_id, seq, account, is_charge, amount, ccy, value_date, description, "
        "record, loaded_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (movement_id) DO NOTHING");
    if (!st) return st.error();
    // A movement that names no account of its own is booked under the account that was synced.
    st->Bind(1, movementKey(m, record)).Bind(2, *seq).Bind(3, m.AccountNumber.empty() ? sync.Account : m.AccountNumber);
    st->Bind(4, int64_t{charge ? 1 : 0}).Bind(5, money(m.Amount.Amount)).Bind(6, m.Amount.Currency);
    // Both dates may be empty; BankChargeRecords then falls back to the time of loading.
    st->Bind(7, m.ValueDate.empty() ? m.DocumentDate : m.ValueDate).Bind(8, m.Description).Bind(9, record);
    st->Bind(10, now);
    if (Status s = st->Run(); !s) return s;
    // A movement already held changes no row, so its number stays free for the next one. Starting
    // from 7, with the second of three movements already known, the new rows get 7 and 8.
    if (st->Changes() == 0) continue;
    ++*seq;
    ++counts.MovementsAdded;
    if (charge) ++counts.ChargesAdded;
  }
  return {};
}

}  // namespace

bool IsBankCharge(const domain::AccountMovement& m) {
  // Any other value than 0 rules a fee out before codes and texts are looked at.
  if (m.DebitCredit != 0) return false;
  const std::string op = support::ToUpper(support::TrimSpace(m.OpCode.empty() ? m.OperationCode : m.OpCode));
  if (op == "FEE" || op == "COM" || op == "COMMISSION") return true;
  for (const std::string& text : {m.Description, m.AdditionalDescription}) {
    // Whole words are compared, so "coffee" does not count as "fee".
    for (const std::string& w : wordsOf(text)) {
      if (w == "fee" || w == "fees" || w == "commission" || w == "charge" || w == "charges") return true;
    }
    // Vovizazn and Russian: "commission".
    if (text.find("საკომისიო") != std::string::npos || support::ToLower(text).find("комисси") != std::string::npos) {
      return true;
    }
  }
  return false;
}

Result<BankSyncCounts> StoreBankSync(Database& db, const BankSync& sync, const std::string& now) {
  BankSyncCounts counts;
  auto snapshots = addSnapshots(db, sync, now);
  if (!snapshots) return snapshots.error();
  counts.SnapshotsAdded = *snapshots;
  if (Status s = addMovements(db, sync, now, counts); !s) return s.error();
  const std::string summary = support::Sprintf("snapshots+%lld movements+%lld charges+%lld",
                                               static_cast<long long>(counts.SnapshotsAdded),
                                               static_cast<long long>(counts.MovementsAdded),
                                               static_cast<long long>(counts.ChargesAdded));
  // The hash covers everything the sync brought, including movements the table held before,
  // whereas the summary counts the rows added.
  const std::string content = json::Marshal(json::Object()
                                                .Set("balances", json::List<domain::AccountBalance>{sync.Balances})
                                                .Set("movements", json::List<domain::AccountMovement>{sync.Movements}));
  if (Status s = AppendAuditEntry(db, sync.Account, kActionBankSync, summary, queue::GenerateSHA256(content)); !s) {
    return s.error();
  }
  return counts;
}

Result<std::vector<ChargeRecord>> BankChargeRecords(Database& db) {
  auto st = db.Prepare(
      "SELECT movement_id, account, amount, ccy, value_date, description, loaded_at FROM bank_movements "
      "WHERE is_charge = 1 ORDER BY seq");
  if (!st) return st.error();
  std::vector<ChargeRecord> out;
  Status s = ForEachRow(*st, [&](const Statement& r) {
    ChargeRecord c;
    // The prefix sets these ids apart from the "CHG-" ids of posted fees, with which Book::Charges
    // joins them in one list.
    c.ID = "BNK-" + r.Text(0);
    c.Kind = kChargeKind;
    c.MsgID = r.Text(0);
    c.Amount = r.Text(2);
    c.Ccy = r.Text(3);
    c.Description = "Bank fee on " + r.Text(1) + ": " + r.Text(5);
    c.ReceivedAt = r.Text(4).empty() ? r.Text(6) : r.Text(4);
    out.push_back(std::move(c));
  });
  if (!s) return s.error();
  return out;
}

}  // namespace vel::officer
