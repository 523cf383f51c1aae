/*
 * Runs one throwaway PostgreSQL cluster for the whole test program and hands out databases on it.
 * The first request for a database looks for the server programs, makes the cluster in a scratch
 * folder and starts it; later requests connect to it and add one more database. The server, and
 * the first failure to start it, are kept in globals under one mutex. A restart needs a server
 * that a database request has already started. A gtest environment stops the server after the last
 * test.
 */
#include "officer/postgres_server.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "support/strings.h"
#include "testing/external_tools.h"

namespace vel::testing {

namespace {

namespace fs = std::filesystem;

constexpr const char* kServerUser = "nobody";
constexpr const char* kSuperuser = "vel";

// The folder of initdb and pg_ctl: Debian's newest /usr/lib/postgresql/N/bin,
// else wherever PATH has them.
std::optional<fs::path> serverPrograms() {
  std::vector<fs::path> found;
  std::error_code ec;
  // With an error code, a missing folder yields an empty loop instead of an exception, and the
  // search falls through to PATH.
  for (const auto& version : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    if (fs::exists(version.path() / "bin" / "initdb")) found.push_back(version.path() / "bin");
  }
  // Versions compare as numbers: as text, 9 would sort after 15 and be taken as the newest.
  std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
    return std::atoi(a.parent_path().filename().c_str()) < std::atoi(b.parent_path().filename().c_str());
  });
  if (!found.empty()) return found.back();
  const char* path = std::getenv("PATH");
  for (const std::string& dir : support::Split(path ? path : "", ":")) {
    if (!dir.empty() && fs::exists(fs::path(dir) / "initdb") && fs::exists(fs::path(dir) / "pg_ctl")) return dir;
  }
  return std::nullopt;
}

class PostgresServer {
 public:
  static Result<std::unique_ptr<PostgresServer>> Start() {
    auto bin = serverPrograms();
    if (!bin) {
      return Error{
          "PostgreSQL server programs (initdb, pg_ctl) not found in /usr/lib/postgresql/*/bin or on PATH: "
          "install them with scripts/install-deps.sh (Debian package postgresql)"};
    }
    std::unique_ptr<PostgresServer> server(new PostgresServer(*bin));
    if (Status s = server->init(); !s) return s.error();
    return server;
  }
  // Members are destroyed after this body, so the server is told to stop, and -w waits for it,
  // before the folder goes.
  ~PostgresServer() {
    if (started_) run({"pg_ctl", "-D", data(), "-m", "immediate", "-w", "stop"});
  }

  // The caller holds g_mu, which keeps the counter, and so the names book_1, book_2 and on,
  // unique.
  Result<std::string> NewDatabase() {
    const std::string name = "book_" + std::to_string(++databases_);
    // libpq wants PQfinish even after a failed connection, so the handle is owned before its
    // status is read.
    std::unique_ptr<PGconn, void (*)(PGconn*)> conn(PQconnectdb(conninfo("postgres").c_str()), PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK) return Error{"test server: " + std::string(PQerrorMessage(conn.get()))};
    std::unique_ptr<PGresult, void (*)(PGresult*)> res(PQexec(conn.get(), ("CREATE DATABASE " + name).c_str()),
                                                       PQclear);
    if (PQresultStatus(res.get()) != PGRES_COMMAND_OK) {
      return Error{"test server: " + std::string(PQresultErrorMessage(res.get()))};
    }
    return conninfo(name);
  }

  Status Restart(std::chrono::milliseconds down_for) {
    ToolRun stopped = run({"pg_ctl", "-D", data(), "-m", "immediate", "-w", "stop"});
    if (stopped.ExitCode != 0) return Error{"test server: pg_ctl stop failed: " + stopped.Output};
    // Cleared before the wait so that, if the start fails, the destructor does not try to stop the
    // server a second time.
    started_ = false;
    std::this_thread::sleep_for(down_for);
    return start();
  }

 private:
  explicit PostgresServer(fs::path bin) : bin_(std::move(bin)) {}

  std::string data() const { return (dir_.path() / "data").string(); }
  // libpq takes a host that begins with a slash as a socket folder; no password is needed since
  // initdb sets trust.
  std::string conninfo(const std::string& database) const {
    return "host=" + dir_.path().string() + " user=" + kSuperuser + " dbname=" + database;
  }

  // Runs one of the server's programs, as `nobody` when the tests run as root.
  ToolRun run(std::vector<std::string> argv) const {
    // The program's path is filled in first, because the insert below moves it away from the
    // front.
    argv[0] = (bin_ / argv[0]).string();
    if (geteuid() == 0) argv.insert(argv.begin(), {"runuser", "-u", kServerUser, "--"});
    return RunTool(argv, dir_.path());
  }

  Status init() {
    if (dir_.path().empty()) return Error{"test server: cannot make a temporary folder"};
    if (geteuid() == 0) {
      const passwd* user = getpwnam(kServerUser);
      if (user == nullptr || chown(dir_.path().c_str(), user->pw_uid, user->pw_gid) != 0) {
        return Error{std::string("test server: cannot hand the folder to the user ") + kServerUser};
      }
      chmod(dir_.path().c_str(), 0700);
    }
    ToolRun made = run({"initdb", "-D", data(), "-A", "trust", "-U", kSuperuser, "-E", "UTF8", "--no-locale",
                        "--no-sync"});
    if (made.ExitCode != 0) return Error{"test server: initdb failed: " + made.Output};
    return start();
  }

  Status start() {
    // Unix socket in the folder only; fsync and synchronous commits stay on.
    const std::string options = "-k " + dir_.path().string() + " -c listen_addresses=''";
    ToolRun started = run({"pg_ctl", "-D", data(), "-o", options, "-l", (dir_.path() / "server.log").string(),
                           "-w", "start"});
    if (started.ExitCode != 0) {
      const std::string log = ReadFile((dir_.path() / "server.log").string());
      return Error{"test server: pg_ctl start failed: " + started.Output + log};
    }
    started_ = true;
    return {};
  }

  const fs::path bin_;
  ScratchDir dir_;
  bool started_ = false;
  int databases_ = 0;
};

std::mutex g_mu;
std::unique_ptr<PostgresServer> g_server;
// Kept so that each later request fails at once with the same message instead of trying to start
// again.
std::optional<Error> g_failure;

// Stops the server once every test has run.
class StopServerAtEnd : public ::testing::Environment {
 public:
  void TearDown() override {
    std::lock_guard lock(g_mu);
    g_server.reset();
  }
};
::testing::Environment* const g_stop = ::testing::AddGlobalTestEnvironment(new StopServerAtEnd);

}  // namespace

Result<std::string> NewPostgresDatabase() {
  std::lock_guard lock(g_mu);
  if (!g_server && !g_failure) {
    auto server = PostgresServer::Start();
    if (server) {
      g_server = std::move(*server);
    } else {
      g_failure = server.error();
    }
  }
  if (g_failure) return *g_failure;
  return g_server->NewDatabase();
}

// The lock is held through the whole pause, so a request for a new database waits until the
// restart is over.
Status RestartPostgresServer(std::chrono::milliseconds down_for) {
  std::lock_guard lock(g_mu);
  if (!g_server) return Error{"test server: not started"};
  return g_server->Restart(down_for);
}

}  // namespace vel::testing
