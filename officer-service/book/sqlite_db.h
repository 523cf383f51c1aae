// The book in one SQLite file: WAL journal, full synchronous commits, and
// write transactions begun IMMEDIATE, so that several connections (a second
// service on the same file included) take turns.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

#include "book/database.h"

namespace vel::officer {

class SQLiteDatabase : public Database {
 public:
  // Opens (creating when missing) the database file in WAL mode with full
  // synchronous commits: a commit is on the disk before it returns.
  static Result<std::unique_ptr<Database>> Open(const std::string& path);
  ~SQLiteDatabase() override;

  Dialect dialect() const override { return Dialect::kSQLite; }
  Status Exec(std::string_view sql) override;
  Result<Statement> Prepare(std::string_view sql) override;
  // The message of the connection's last failure, after a context text.
  Error Fail(std::string_view context) const;

 protected:
  // BEGIN IMMEDIATE: the write lock is taken at once, so two writers never
  // both read and then fail to upgrade.
  Status BeginWrite(std::chrono::milliseconds wait) override;
  Status Commit() override { return Exec("COMMIT"); }
  void Rollback() override { (void)Exec("ROLLBACK"); }

 private:
  explicit SQLiteDatabase(sqlite3* db) : db_(db) {}
  sqlite3* db_;
};

}  // namespace vel::officer
