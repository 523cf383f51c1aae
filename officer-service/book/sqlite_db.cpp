#include "book/sqlite_db.h"

#include <chrono>
#include <thread>

#include <algorithm>

namespace vel::officer {

namespace {

// Another connection (a second service on the same file) may hold the write
// lock for the length of one commit.
constexpr int kBusyTimeoutMs = 15000;

class SQLiteStatement : public StatementImpl {
 public:
  SQLiteStatement(const SQLiteDatabase& db, sqlite3* handle, sqlite3_stmt* st)
      : db_(db), handle_(handle), st_(st, sqlite3_finalize) {}

  void BindText(int index, std::string_view text) override {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away before Step.
    sqlite3_bind_text(st_.get(), index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void BindInt(int index, int64_t value) override { sqlite3_bind_int64(st_.get(), index, value); }
  void BindNull(int index) override { sqlite3_bind_null(st_.get(), index); }

  Result<bool> Step() override {
    const int rc = sqlite3_step(st_.get());
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) {
      // The count belongs to the connection, and a later write would replace it, so it is saved as
      // this statement finishes. After a SELECT it still shows the write before it.
      changes_ = sqlite3_changes(handle_);
      return false;
    }
    return db_.Fail("book");
  }

  std::string Text(int column) const override {
    const unsigned char* t = sqlite3_column_text(st_.get(), column);
    // A NULL column reads as empty text; IsNull tells the two apart. The byte count is asked for
    // after the text, since fetching the text may convert the value and change its length.
    if (t == nullptr) return {};
    return std::string(reinterpret_cast<const char*>(t),
                       static_cast<size_t>(sqlite3_column_bytes(st_.get(), column)));
  }
  int64_t Int(int column) const override { return sqlite3_column_int64(st_.get(), column); }
  bool IsNull(int column) const override { return sqlite3_column_type(st_.get(), column) == SQLITE_NULL; }
  int64_t Changes() const override { return changes_; }

 private:
  const SQLiteDatabase& db_;
  sqlite3* handle_;
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> st_;
  int64_t changes_ = 0;
};

}  // namespace

Result<std::unique_ptr<Database>> SQLiteDatabase::Open(const std::string& path) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  // Owned before rc is checked: a failed open usually still yields a handle, which Fail reads the
  // message from and the destructor closes.
  std::unique_ptr<SQLiteDatabase> db(new SQLiteDatabase(raw));
  if (rc != SQLITE_OK) return db->Fail("cannot open book " + path);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  // Switching a new file to WAL while another service does the same can be
  // refused at once ("database is locked") rather than waited for: try
  // again within the same time the busy timeout allows.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  Status s;
  while (true) {
    s = db->Exec(
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "PRAGMA foreign_keys=ON;");
    // The low byte of an extended code is its primary code, so SQLITE_BUSY_SNAPSHOT (517, or 2 *
    // 256 + 5) counts as SQLITE_BUSY (5) too.
    const bool busy = !s && (sqlite3_extended_errcode(raw) & 0xff) == SQLITE_BUSY;
    if (!busy || std::chrono::steady_clock::now() >= give_up) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!s) return s.error();
  return std::unique_ptr<Database>(std::move(db));
}

// Unlike sqlite3_close, the v2 call accepts unfinalized statements and puts off the real close
// until they are gone.
SQLiteDatabase::~SQLiteDatabase() { sqlite3_close_v2(db_); }

Error SQLiteDatabase::Fail(std::string_view context) const {
  return Error{std::string(context) + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory")};
}

Status SQLiteDatabase::Exec(std::string_view sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return {};
  Error e{"book: " + std::string(message ? message : sqlite3_errstr(rc))};
  sqlite3_free(message);
  return e;
}

Status SQLiteDatabase::BeginWrite(std::chrono::milliseconds wait) {
  // A timeout of zero or less would remove SQLite's busy handler, so a wait of 0 becomes 1 ms.
  sqlite3_busy_timeout(db_, static_cast<int>(std::max<int64_t>(wait.count(), 1)));
  Status s = Exec("BEGIN IMMEDIATE");
  const bool busy = !s && (sqlite3_extended_errcode(db_) & 0xff) == SQLITE_BUSY;
  // The caller's wait covers BEGIN alone; later statements get the usual timeout back, whether or
  // not it succeeded.
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  if (busy) return BookError(BookFailure::kBusy, s.message());
  return s;
}

Result<Statement> SQLiteDatabase::Prepare(std::string_view sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK) {
    return Fail("book: prepare");
  }
  return Statement(std::make_unique<SQLiteStatement>(*this, db_, st));
}

}  // namespace vel::officer
