/*
 * Picks the database implementation from the location's kind and holds the logic both share.
 * Failure kinds are written into and read back from error messages through one prefix table. A
 * Transaction pairs BeginWrite with either a successful Commit or a Rollback.
 */
#include "book/database.h"

#include "book/postgres_db.h"
#include "book/sqlite_db.h"

namespace vel::officer {

std::string BookLocation::Describe() const {
  return Kind == Dialect::kPostgreSQL ? MaskPassword(Target) : Target;
}

Status Statement::Run() {
  Result<bool> r = Step();
  if (!r) return r.error();
  return {};
}

Result<std::unique_ptr<Database>> OpenDatabase(const BookLocation& where) {
  if (where.Kind == Dialect::kPostgreSQL) return PostgresDatabase::Open(where.Target);
  return SQLiteDatabase::Open(where.Target);
}

namespace {

// The failure's kind travels as the start of its message.
constexpr std::pair<BookFailure, const char*> kFailurePrefixes[] = {
    {BookFailure::kBusy, "officer book busy: "},
    {BookFailure::kUnavailable, "officer book unavailable: "},
    {BookFailure::kOutcomeUnknown, "officer book connection lost while committing: "},
};

}  // namespace

Error BookError(BookFailure kind, std::string_view detail) {
  for (const auto& [k, prefix] : kFailurePrefixes) {
    if (k == kind) return Error{prefix + std::string(detail)};
  }
  return Error{std::string(detail)};
}

BookFailure BookFailureOf(const Error& e) {
  for (const auto& [k, prefix] : kFailurePrefixes) {
    // Matches only at the very start, so a message wrapped in further context reads as kOther.
    if (e.message.rfind(prefix, 0) == 0) return k;
  }
  return BookFailure::kOther;
}

Result<std::unique_ptr<Transaction>> Transaction::Begin(Database& db, std::chrono::milliseconds wait) {
  // When the lock is not had, no Transaction exists, so its destructor issues no rollback.
  if (Status s = db.BeginWrite(wait); !s) return s.error();
  return std::unique_ptr<Transaction>(new Transaction(db));
}

Transaction::~Transaction() {
  if (!done_) db_.Rollback();
}

Status Transaction::Commit() {
  Status s = db_.Commit();
  // A failed commit leaves done_ false, and the destructor then still rolls back.
  if (s) done_ = true;
  return s;
}

}  // namespace vel::officer
