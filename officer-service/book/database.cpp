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

Result<std::unique_ptr<Transaction>> Transaction::Begin(Database& db) {
  if (Status s = db.BeginWrite(); !s) return s.error();
  return std::unique_ptr<Transaction>(new Transaction(db));
}

Transaction::~Transaction() {
  if (!done_) db_.Rollback();
}

Status Transaction::Commit() {
  Status s = db_.Commit();
  if (s) done_ = true;
  return s;
}

}  // namespace vel::officer
