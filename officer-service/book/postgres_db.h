// The book on a PostgreSQL server through libpq, so that several
// workstations' services share one book. Statements are sent with typed text
// parameters (SQLite's ?N and ? become $N); a write transaction takes one
// transaction-scoped advisory lock of the book at once, so writers from every
// service take turns as they do on a SQLite file, and each sees what the one
// before it committed. Commits are synchronous (synchronous_commit is turned
// back on for the session where the server has it off). A connection found
// closed outside a transaction is reopened and the statement sent again;
// inside one (whose work went with the connection) the failure is said as
// kUnavailable, at the commit as kOutcomeUnknown.
#pragma once

#include <libpq-fe.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/database.h"

namespace vel::officer {

class PostgresDatabase : public Database {
 public:
  // conninfo: a libpq connection string ("host=... dbname=...") or URI
  // ("postgresql://user@host/db").
  static Result<std::unique_ptr<Database>> Open(const std::string& conninfo);
  ~PostgresDatabase() override;

  Dialect dialect() const override { return Dialect::kPostgreSQL; }
  Status Exec(std::string_view sql) override;
  Result<Statement> Prepare(std::string_view sql) override;

  // One statement parameter: its type (0 for a null) and text.
  struct Param {
    Oid Type = 0;
    std::optional<std::string> Value;
  };
  using ResultPtr = std::unique_ptr<PGresult, void (*)(PGresult*)>;
  // Runs one statement in PostgreSQL's own syntax.
  Result<ResultPtr> Run(const std::string& sql, const std::vector<Param>& params);

 protected:
  Status BeginWrite(std::chrono::milliseconds wait) override;
  Status Commit() override;
  void Rollback() override;

 private:
  PostgresDatabase(PGconn* conn, std::string conninfo) : conn_(conn), conninfo_(std::move(conninfo)) {}
  Status configureSession();
  // Reopens a connection the server closed; never inside a transaction,
  // whose work went with the connection.
  Status reconnectIfLost();
  // Sends one request; one that finds the connection closed (the server
  // restarted, an administrator ended the session) is sent once more on a
  // new connection unless a transaction was open. Outside a transaction the
  // book sends only reads, session settings and BEGIN.
  Result<ResultPtr> send(const std::function<PGresult*()>& request);
  Result<ResultPtr> checked(PGresult* res);
  // The connection's failure, with any password of the connection string
  // masked.
  Error connectionFailure(std::string_view context) const;

  PGconn* conn_;
  const std::string conninfo_;
  bool in_transaction_ = false;
  bool lost_ = false;  // the last request found the connection closed
};

// The connection string with its passwords (the URI's user:password@ and
// password= settings) replaced by ***.
std::string MaskPassword(std::string_view conninfo);
// `text` with every password of the connection string replaced by ***.
std::string ScrubPasswords(std::string text, std::string_view conninfo);

// SQL with SQLite's positional parameters (?N, and ? for the next number)
// written as PostgreSQL's $N; quoted text is left alone.
std::string PostgresPlaceholders(std::string_view sql);

}  // namespace vel::officer
