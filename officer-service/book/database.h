// The book's view of a database: one connection, statements with positional
// parameters stepped row by row, and write transactions that hold the book's
// write lock from their first statement and roll back unless committed.
// Two databases implement it: SQLite (one file, the default) and PostgreSQL
// (a server several workstations' services share). SQL is written as SQLite
// reads it (?N and ? parameters); each implementation takes care of its own
// differences. Every failure comes back as an Error; nothing throws.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "support/result.h"

namespace vel::officer {

enum class Dialect { kSQLite, kPostgreSQL };

// How long a write waits for the book's write lock (another request of this
// service, or another service, holding it) before it gives up: a request is
// answered "busy" rather than booked late, after its sender stopped waiting.
inline constexpr std::chrono::milliseconds kWriteLockWait{10000};

// Failures that are the moment's, not the request's: the write lock was not
// had in time, or the database server could not be reached. The service
// answers them 503, asking to try again; nothing was booked, except that a
// connection lost during the commit leaves the outcome unknown.
enum class BookFailure { kOther, kBusy, kUnavailable, kOutcomeUnknown };
Error BookError(BookFailure kind, std::string_view detail);
BookFailure BookFailureOf(const Error& e);

// Where the book is: a SQLite file, or a PostgreSQL database named by a
// libpq connection string or URI.
struct BookLocation {
  Dialect Kind = Dialect::kSQLite;
  std::string Target;  // the file path or the connection string
  // The file keeping the audit chain's checkpoint, outside the database;
  // "" keeps none.
  std::string CheckpointFile;

  static BookLocation File(std::string path) { return {Dialect::kSQLite, std::move(path), {}}; }
  static BookLocation Postgres(std::string url) { return {Dialect::kPostgreSQL, std::move(url), {}}; }
  // For messages and logs: the path, or the connection string with any
  // password masked.
  std::string Describe() const;
};

// One prepared statement as a database runs it.
class StatementImpl {
 public:
  virtual ~StatementImpl() = default;
  virtual void BindText(int index, std::string_view text) = 0;
  virtual void BindInt(int index, int64_t value) = 0;
  virtual void BindNull(int index) = 0;
  virtual Result<bool> Step() = 0;
  virtual std::string Text(int column) const = 0;
  virtual int64_t Int(int column) const = 0;
  virtual bool IsNull(int column) const = 0;
  // Rows the statement inserted, updated or deleted.
  virtual int64_t Changes() const = 0;
};

// One prepared statement. Bind parameters from 1, then Step until it reports
// no further row.
class Statement {
 public:
  explicit Statement(std::unique_ptr<StatementImpl> impl) : impl_(std::move(impl)) {}

  Statement& Bind(int index, std::string_view text) {
    impl_->BindText(index, text);
    return *this;
  }
  Statement& Bind(int index, int64_t value) {
    impl_->BindInt(index, value);
    return *this;
  }
  Statement& BindNull(int index) {
    impl_->BindNull(index);
    return *this;
  }
  // True with a row to read, false when done; an error otherwise.
  Result<bool> Step() { return impl_->Step(); }
  // Runs a statement that returns no rows.
  Status Run();

  std::string Text(int column) const { return impl_->Text(column); }
  int64_t Int(int column) const { return impl_->Int(column); }
  bool IsNull(int column) const { return impl_->IsNull(column); }
  int64_t Changes() const { return impl_->Changes(); }

 private:
  std::unique_ptr<StatementImpl> impl_;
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

class Database {
 public:
  virtual ~Database() = default;
  Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  virtual Dialect dialect() const = 0;
  // Runs one or more statements without parameters or results.
  virtual Status Exec(std::string_view sql) = 0;
  virtual Result<Statement> Prepare(std::string_view sql) = 0;

 protected:
  friend class Transaction;
  // Opens a transaction holding the book's write lock: two writers never
  // both read the same state and then both act on it. Waits at most `wait`
  // for the lock (then a kBusy failure).
  virtual Status BeginWrite(std::chrono::milliseconds wait) = 0;
  virtual Status Commit() = 0;
  virtual void Rollback() = 0;
};

// Opens (creating when missing, for a file) the book's database. A commit
// returns only once it is on disk.
Result<std::unique_ptr<Database>> OpenDatabase(const BookLocation& where);

// A write transaction: begun on creation, rolled back on destruction unless
// Commit succeeded.
class Transaction {
 public:
  static Result<std::unique_ptr<Transaction>> Begin(Database& db,
                                                    std::chrono::milliseconds wait = kWriteLockWait);
  ~Transaction();
  Status Commit();

 private:
  explicit Transaction(Database& db) : db_(db) {}
  Database& db_;
  bool done_ = false;
};

}  // namespace vel::officer
