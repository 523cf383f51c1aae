#include "officer.h"

#include <iostream>

#include "book/book.h"
#include "book/tariff.h"
#include "cli/flags.h"
#include "platform/platform.h"
#include "server/officer_server.h"
#include "server/officer_service.h"
#include "startup/startup.h"
#include "support/settings.h"
#include "support/strings.h"

namespace vel::officer {

namespace {

constexpr const char* kProgram = "vel-officer";
constexpr const char* kBookFile = "officer-book.sqlite";

std::string defaultDataDir() { return platform::JoinPath(platform::LocalAppDataDir(), kProgram); }

}  // namespace

int RunOfficer(const std::vector<std::string>& args) {
  int64_t port = kDefaultOfficerPort;
  int64_t terminal_port = kDefaultTerminalPort;
  std::string data_dir;
  cli::FlagSet flags(kProgram);
  flags.Int("port", &port, kDefaultOfficerPort, "HTTP port of the officer-side service");
  flags.Int("terminal-port", &terminal_port, kDefaultTerminalPort,
            "port of the terminal whose page may read this service");
  flags.String("data", &data_dir, defaultDataDir(),
               "folder of the book (" + std::string(kBookFile) + "), unless " +
                   support::setting::kOfficerDatabaseURL + " names a PostgreSQL database");
  if (auto exit_code = flags.ParseCommandLine(args, std::cerr)) return *exit_code;

  auto tariff = ParseTariff(support::GetSetting(support::setting::kOfficerTariff));
  if (!tariff) {
    std::cerr << tariff.error().message << "\n";
    return 2;
  }
  if (support::TrimSpace(support::GetSetting(support::setting::kOfficerAPIKey)).empty()) {
    std::cerr << "warning: " << support::setting::kOfficerAPIKey
              << " is not set: every write (messages, officer actions) is refused\n";
  }
  const std::string database_url(support::TrimSpace(support::GetSetting(support::setting::kOfficerDatabaseURL)));
  if (database_url.empty()) {
    if (Status s = platform::CreateFolders(data_dir); !s) {
      std::cerr << "cannot create data folder " << data_dir << ": " << s.message() << "\n";
      return 1;
    }
  }
  const BookLocation where = database_url.empty() ? BookLocation::File(platform::JoinPath(data_dir, kBookFile))
                                                  : BookLocation::Postgres(database_url);
  auto book = Book::Open(where, std::move(*tariff));
  if (!book) {
    std::cerr << book.error().message << "\n";
    return 1;
  }

  // The whole chain once at start; afterwards each check hashes only what
  // was appended since.
  auto chain = (*book)->VerifyAudit(true);
  if (!chain) {
    std::cerr << chain.error().message << "\n";
    return 1;
  }
  if (!chain->Valid) {
    std::cerr << "warning: the book's audit chain is broken (" << chain->Length
              << " entries): the book was changed outside this service\n";
  }

  const int p = static_cast<int>(port);
  OfficerService service(**book, static_cast<int>(terminal_port));
  auto server = NewOfficerServer(service);
  std::string err = app::listenError(p);
  if (err.empty()) {
    std::cout << "VEL-TIRA officer-side service listening on " << app::baseURL(p) << " (book " << where.Describe()
              << ")\n"
              << std::flush;
    if (!(server->bind_to_port("127.0.0.1", p) && server->listen_after_bind())) {
      err = "listen tcp " + app::listenAddress(p) + ": serving failed";
    }
  }
  std::cerr << "Server stopped: " << (err.empty() ? "server closed" : err) << "\n";
  return 1;
}

}  // namespace vel::officer
