#include "book/sqlite_db.h"

namespace vel::officer {

Result<std::unique_ptr<Database>> Database::Open(const std::string& path) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  std::unique_ptr<Database> db(new Database(raw));
  if (rc != SQLITE_OK) return db->Fail("cannot open book " + path);
  // Another connection (a second service on the same file) may hold the
  // write lock for the length of one commit.
  sqlite3_busy_timeout(raw, 15000);
  Status s = db->Exec(
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=FULL;"
      "PRAGMA foreign_keys=ON;");
  if (!s) return s.error();
  return db;
}

Database::~Database() { sqlite3_close_v2(db_); }

Error Database::Fail(std::string_view context) const {
  return Error{std::string(context) + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory")};
}

Status Database::Exec(std::string_view sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return {};
  Error e{"book: " + std::string(message ? message : sqlite3_errstr(rc))};
  sqlite3_free(message);
  return e;
}

Result<Statement> Database::Prepare(std::string_view sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK) {
    return Fail("book: prepare");
  }
  return Statement(*this, st);
}

Statement& Statement::Bind(int index, std::string_view text) {
  sqlite3_bind_text(st_.get(), index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::Bind(int index, int64_t value) {
  sqlite3_bind_int64(st_.get(), index, value);
  return *this;
}

Statement& Statement::BindNull(int index) {
  sqlite3_bind_null(st_.get(), index);
  return *this;
}

Result<bool> Statement::Step() {
  const int rc = sqlite3_step(st_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return db_->Fail("book");
}

Status Statement::Run() {
  Result<bool> r = Step();
  if (!r) return r.error();
  return {};
}

std::string Statement::Text(int column) const {
  const unsigned char* t = sqlite3_column_text(st_.get(), column);
  if (t == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st_.get(), column)));
}

int64_t Statement::Int(int column) const { return sqlite3_column_int64(st_.get(), column); }

bool Statement::IsNull(int column) const { return sqlite3_column_type(st_.get(), column) == SQLITE_NULL; }

Result<std::unique_ptr<Transaction>> Transaction::Begin(Database& db) {
  Status s = db.Exec("BEGIN IMMEDIATE");
  if (!s) return s.error();
  return std::unique_ptr<Transaction>(new Transaction(db));
}

Transaction::~Transaction() {
  if (!done_) (void)db_.Exec("ROLLBACK");
}

Status Transaction::Commit() {
  Status s = db_.Exec("COMMIT");
  if (s) done_ = true;
  return s;
}

}  // namespace vel::officer
