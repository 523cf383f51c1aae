#include "book/postgres_db.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <regex>

#include "support/strings.h"

namespace vel::officer {

namespace {

// PostgreSQL's type numbers for the parameters the book binds.
constexpr Oid kInt8Type = 20;
constexpr Oid kTextType = 25;

// Every writer of the book, in any service, takes this lock first, waiting
// at most the time given; it is released with the transaction's commit or
// rollback.
std::string beginWrite(std::chrono::milliseconds wait) {
  return "BEGIN; SET LOCAL lock_timeout = '" + std::to_string(std::max<int64_t>(wait.count(), 1)) +
         "ms'; SELECT pg_advisory_xact_lock(hashtext('vel-officer book'))";
}
// Lock waits end like SQLite's busy timeout instead of hanging a request.
constexpr const char* kLockTimeout = "SET lock_timeout = '15s'";
// SQLSTATE of a lock not had within lock_timeout.
constexpr std::string_view kLockNotAvailable = "55P03";

// The failure is the connection's, not the statement's: libpq's own errors
// (the socket closed, a write that failed) carry no SQLSTATE, the server's
// say connection exception (08) or operator intervention (57P01 shutdown,
// 57P02 crash, 57P03 starting up).
bool connectionLost(const char* state) {
  if (state == nullptr || *state == '\0') return true;
  const std::string_view s(state);
  return s.substr(0, 2) == "08" || s.substr(0, 3) == "57P";
}

// Server notices (a skipped CREATE IF NOT EXISTS, a ROLLBACK with nothing
// to undo) are not the service's output.
void ignoreNotice(void*, const char*) {}

std::string trimmed(const char* message) { return std::string(support::TrimSpace(message ? message : "")); }

class PostgresStatement : public StatementImpl {
 public:
  PostgresStatement(PostgresDatabase& db, std::string sql)
      : db_(db), sql_(std::move(sql)), res_(nullptr, PQclear) {}

  void BindText(int index, std::string_view text) override {
    // Parameters travel as C strings, and PostgreSQL's text holds no NUL:
    // refused rather than cut short.
    if (text.find('\0') != std::string_view::npos) unstorable_ = index;
    param(index) = {kTextType, std::string(text)};
  }
  void BindInt(int index, int64_t value) override { param(index) = {kInt8Type, std::to_string(value)}; }
  void BindNull(int index) override { param(index) = {}; }

  // The statement runs on its first step; later steps walk its rows.
  Result<bool> Step() override {
    if (!res_) {
      if (unstorable_ != 0) {
        return Error{"book: parameter " + std::to_string(unstorable_) +
                     " holds a NUL byte, which PostgreSQL cannot store"};
      }
      auto res = db_.Run(sql_, params_);
      if (!res) return res.error();
      res_ = std::move(*res);
      row_ = -1;
    }
    ++row_;
    return row_ < PQntuples(res_.get());
  }

  std::string Text(int column) const override {
    return std::string(PQgetvalue(res_.get(), row_, column),
                       static_cast<size_t>(PQgetlength(res_.get(), row_, column)));
  }
  int64_t Int(int column) const override { return std::strtoll(PQgetvalue(res_.get(), row_, column), nullptr, 10); }
  bool IsNull(int column) const override { return PQgetisnull(res_.get(), row_, column) == 1; }
  int64_t Changes() const override { return res_ ? std::strtoll(PQcmdTuples(res_.get()), nullptr, 10) : 0; }

 private:
  PostgresDatabase::Param& param(int index) {
    if (params_.size() < static_cast<size_t>(index)) params_.resize(static_cast<size_t>(index));
    return params_[static_cast<size_t>(index) - 1];
  }

  PostgresDatabase& db_;
  const std::string sql_;
  std::vector<PostgresDatabase::Param> params_;
  PostgresDatabase::ResultPtr res_;
  int row_ = -1;
  int unstorable_ = 0;  // a text parameter PostgreSQL cannot hold
};

// The passwords a connection string carries, as written and as libpq reads
// them (a URI's are percent-encoded).
std::vector<std::string> passwordsIn(std::string_view conninfo) {
  std::vector<std::string> out;
  const std::string text(conninfo);
  static const std::regex uri_user("^postgres(?:ql)?://[^:@/?]*:([^@/?]*)@");
  static const std::regex setting("(?:^|[\\s?&])password\\s*=\\s*('(?:[^'\\\\]|\\\\.)*'|[^\\s&]*)");
  std::smatch m;
  if (std::regex_search(text, m, uri_user)) out.push_back(m[1]);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), setting); it != std::sregex_iterator(); ++it) {
    out.push_back((*it)[1]);
  }
  char* error = nullptr;
  if (PQconninfoOption* options = PQconninfoParse(text.c_str(), &error)) {
    for (PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
      if (std::string_view(o->keyword) == "password" && o->val != nullptr) out.emplace_back(o->val);
    }
    PQconninfoFree(options);
  }
  PQfreemem(error);
  out.erase(std::remove(out.begin(), out.end(), std::string()), out.end());
  // Longest first, so that a password containing another is masked whole.
  std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  return out;
}

}  // namespace

std::string ScrubPasswords(std::string text, std::string_view conninfo) {
  for (const std::string& password : passwordsIn(conninfo)) text = support::ReplaceAll(text, password, "***");
  return text;
}

std::string MaskPassword(std::string_view conninfo) { return ScrubPasswords(std::string(conninfo), conninfo); }

std::string PostgresPlaceholders(std::string_view sql) {
  std::string out;
  out.reserve(sql.size() + 8);
  int largest = 0;
  char quote = 0;
  for (size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (quote != 0) {
      if (c == quote) quote = 0;  // a doubled quote closes and reopens
      out += c;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      out += c;
      continue;
    }
    if (c != '?') {
      out += c;
      continue;
    }
    size_t end = i + 1;
    while (end < sql.size() && sql[end] >= '0' && sql[end] <= '9') ++end;
    const int n = end > i + 1 ? std::atoi(std::string(sql.substr(i + 1, end - i - 1)).c_str()) : largest + 1;
    largest = std::max(largest, n);
    out += "$" + std::to_string(n);
    i = end - 1;
  }
  return out;
}

Result<std::unique_ptr<Database>> PostgresDatabase::Open(const std::string& conninfo) {
  // The connection string is expanded in place of dbname; the settings after
  // it apply unless the string names them.
  const char* keys[] = {"dbname", "fallback_application_name", "client_encoding", nullptr};
  const char* values[] = {conninfo.c_str(), "vel-officer", "UTF8", nullptr};
  std::unique_ptr<PostgresDatabase> db(new PostgresDatabase(PQconnectdbParams(keys, values, 1), conninfo));
  if (db->conn_ == nullptr || PQstatus(db->conn_) != CONNECTION_OK) {
    return db->connectionFailure("cannot open book " + MaskPassword(conninfo));
  }
  PQsetNoticeProcessor(db->conn_, ignoreNotice, nullptr);
  if (Status s = db->configureSession(); !s) return s.error();
  return std::unique_ptr<Database>(std::move(db));
}

PostgresDatabase::~PostgresDatabase() { PQfinish(conn_); }

Error PostgresDatabase::connectionFailure(std::string_view context) const {
  const std::string why = conn_ != nullptr ? trimmed(PQerrorMessage(conn_)) : "out of memory";
  return Error{std::string(context) + ": " + ScrubPasswords(why, conninfo_)};
}

Status PostgresDatabase::configureSession() {
  if (auto set = checked(PQexec(conn_, kLockTimeout)); !set) return set.error();
  // An acknowledged message must be on disk: a server or database set to
  // asynchronous commits is overruled for this session.
  auto mode = checked(PQexec(conn_, "SELECT current_setting('synchronous_commit')"));
  if (!mode) return mode.error();
  if (std::string_view(PQgetvalue(mode->get(), 0, 0)) != "off") return {};
  if (auto set = checked(PQexec(conn_, "SET synchronous_commit = on")); !set) return set.error();
  return {};
}

Status PostgresDatabase::reconnectIfLost() {
  if (in_transaction_ || (PQstatus(conn_) == CONNECTION_OK && !lost_)) return {};
  lost_ = false;
  PQreset(conn_);
  if (PQstatus(conn_) != CONNECTION_OK) {
    return BookError(BookFailure::kUnavailable, connectionFailure("connection lost").message);
  }
  return configureSession();
}

Result<PostgresDatabase::ResultPtr> PostgresDatabase::checked(PGresult* raw) {
  ResultPtr res(raw, PQclear);
  const ExecStatusType status = res ? PQresultStatus(res.get()) : PGRES_FATAL_ERROR;
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return res;
  const std::string why = res ? trimmed(PQresultErrorMessage(res.get())) : "";
  const std::string text = "book: " + (why.empty() ? ScrubPasswords(trimmed(PQerrorMessage(conn_)), conninfo_) : why);
  const char* state = res ? PQresultErrorField(res.get(), PG_DIAG_SQLSTATE) : nullptr;
  // libpq may still call the connection OK after the server closed it.
  if (PQstatus(conn_) != CONNECTION_OK || connectionLost(state)) {
    lost_ = true;
    return BookError(BookFailure::kUnavailable, text);
  }
  if (state != nullptr && state == kLockNotAvailable) return BookError(BookFailure::kBusy, text);
  return Error{text};
}

Result<PostgresDatabase::ResultPtr> PostgresDatabase::send(const std::function<PGresult*()>& request) {
  for (int attempt = 0;; ++attempt) {
    if (Status s = reconnectIfLost(); !s) return s.error();
    auto res = checked(request());
    if (res || in_transaction_ || attempt > 0 || !lost_) return res;
  }
}

Status PostgresDatabase::Exec(std::string_view sql) {
  const std::string text(sql);
  auto res = send([&] { return PQexec(conn_, text.c_str()); });
  if (!res) return res.error();
  return {};
}

Result<PostgresDatabase::ResultPtr> PostgresDatabase::Run(const std::string& sql, const std::vector<Param>& params) {
  std::vector<Oid> types;
  std::vector<const char*> values;
  for (const Param& p : params) {
    types.push_back(p.Type);
    values.push_back(p.Value ? p.Value->c_str() : nullptr);
  }
  return send([&] {
    return PQexecParams(conn_, sql.c_str(), static_cast<int>(params.size()), types.data(), values.data(), nullptr,
                        nullptr, 0);
  });
}

Result<Statement> PostgresDatabase::Prepare(std::string_view sql) {
  return Statement(std::make_unique<PostgresStatement>(*this, PostgresPlaceholders(sql)));
}

Status PostgresDatabase::BeginWrite(std::chrono::milliseconds wait) {
  Status s = Exec(beginWrite(wait));
  // BEGIN may have gone through before the lock wait failed.
  if (!s) {
    (void)checked(PQexec(conn_, "ROLLBACK"));
    return s;
  }
  in_transaction_ = true;
  return {};
}

Status PostgresDatabase::Commit() {
  in_transaction_ = false;
  auto res = checked(PQexec(conn_, "COMMIT"));
  // The server may have committed before the connection went.
  if (!res && BookFailureOf(res.error()) == BookFailure::kUnavailable) {
    return BookError(BookFailure::kOutcomeUnknown, res.error().message);
  }
  if (!res) return res.error();
  // COMMIT of a transaction that failed earlier answers ROLLBACK.
  if (std::string_view(PQcmdStatus(res->get())) != "COMMIT") return Error{"book: the transaction was rolled back"};
  return {};
}

void PostgresDatabase::Rollback() {
  in_transaction_ = false;
  (void)checked(PQexec(conn_, "ROLLBACK"));
}

}  // namespace vel::officer
