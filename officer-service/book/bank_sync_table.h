// The bank's side of the book, filled by the sandbox sync: snapshots of the
// account's balances and its movements as the bank reported them. The
// movements that are bank fees are listed with the fees the book posts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "book/database.h"
#include "book/payment_record.h"
#include "domain/account.h"

namespace vel::officer {

// What one sync brought from the bank for one account.
struct BankSync {
  std::string SandboxURL;
  std::string Account;
  std::vector<domain::AccountBalance> Balances;
  std::vector<domain::AccountMovement> Movements;
};

struct BankSyncCounts {
  int64_t SnapshotsAdded = 0;
  int64_t MovementsAdded = 0;  // movements the book did not hold yet
  int64_t ChargesAdded = 0;    // of those, the bank fees
};

// The tables, created by a migration of the book's schema ({ROW_KEY} as
// there).
extern const char* const kBankSyncSchema;

// A debit the bank took as its fee: named so by its texts or operation code.
bool IsBankCharge(const domain::AccountMovement& m);

// Adds one snapshot per balance and the movements not yet held (a movement
// is known by its identification), with the sync's audit entry. Call inside
// a transaction.
Result<BankSyncCounts> StoreBankSync(Database& db, const BankSync& sync, const std::string& now);

// The fee records of the bank fees among the movements, in the order loaded.
Result<std::vector<ChargeRecord>> BankChargeRecords(Database& db);

}  // namespace vel::officer
