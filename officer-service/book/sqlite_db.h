// A thin layer over SQLite for the book: one open database file, prepared
// statements with positional parameters, and transactions that roll back
// unless committed. Every failure comes back as an Error naming SQLite's
// message; nothing throws.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "support/result.h"

namespace vel::officer {

class Statement;

class Database {
 public:
  // Opens (creating when missing) the database file in WAL mode with full
  // synchronous commits: a commit is on the disk before it returns.
  static Result<std::unique_ptr<Database>> Open(const std::string& path);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Runs one or more statements without parameters or results.
  Status Exec(std::string_view sql);
  Result<Statement> Prepare(std::string_view sql);
  // The message of the connection's last failure, after a context text.
  Error Fail(std::string_view context) const;

  sqlite3* handle() const { return db_; }

 private:
  explicit Database(sqlite3* db) : db_(db) {}
  sqlite3* db_;
};

// One prepared statement. Bind parameters from 1, then Step until it reports
// no further row.
class Statement {
 public:
  Statement(Database& db, sqlite3_stmt* st) : db_(&db), st_(st, sqlite3_finalize) {}

  Statement& Bind(int index, std::string_view text);
  Statement& Bind(int index, int64_t value);
  Statement& BindNull(int index);
  // True with a row to read, false when done; an error otherwise.
  Result<bool> Step();
  // Runs a statement that returns no rows.
  Status Run();

  std::string Text(int column) const;
  int64_t Int(int column) const;
  bool IsNull(int column) const;

 private:
  Database* db_;
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> st_;
};

// Steps through every row, calling fn(statement) on each.
template <class Fn>
Status ForEachRow(Statement& st, Fn fn) {
  while (true) {
    Result<bool> row = st.Step();
    if (!row) return row.error();
    if (!*row) return {};
    fn(static_cast<const Statement&>(st));
  }
}

// BEGIN IMMEDIATE on creation (the write lock is taken at once, so two
// writers never both read and then fail to upgrade); ROLLBACK on
// destruction unless Commit succeeded.
class Transaction {
 public:
  static Result<std::unique_ptr<Transaction>> Begin(Database& db);
  ~Transaction();
  Status Commit();

 private:
  explicit Transaction(Database& db) : db_(db) {}
  Database& db_;
  bool done_ = false;
};

}  // namespace vel::officer
