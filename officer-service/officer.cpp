/*
 * Brings the service up in stages: command line, settings, data folder, book, audit check, then
 * the listening socket. A stage that cannot go on prints its reason and returns an exit code, so
 * later stages can rely on what earlier ones produced. Settings are parsed before the folder is
 * created or the book opened, so a bad setting is reported before storage is touched. The book,
 * the service and the server are locals here, each one used by the next until the server stops.
 */
#include "officer.h"

#include <iostream>

#include "book/book.h"
#include "book/tariff.h"
#include "cli/flags.h"
#include "platform/platform.h"
#include "server/officer_roster.h"
#include "server/officer_server.h"
#include "server/officer_service.h"
#include "startup/startup.h"
#include "support/settings.h"
#include "support/strings.h"

namespace vel::officer {

namespace {

constexpr const char* kProgram = "vel-officer";
constexpr const char* kBookFile = "officer-book.sqlite";
constexpr const char* kCheckpointFile = "officer-book.checkpoint";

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
                   support::setting::kOfficerDatabaseURL + " names a PostgreSQL database, and of its audit "
                   "checkpoint (" + kCheckpointFile + "), unless " + support::setting::kOfficerCheckpointFile +
                   " names another file");
  // A value here means the process is to end now, with that code; without one the flags have been
  // written into the variables above.
  if (auto exit_code = flags.ParseCommandLine(args, std::cerr)) return *exit_code;

  auto tariff = ParseTariff(support::GetSetting(support::setting::kOfficerTariff));
  if (!tariff) {
    std::cerr << tariff.error().message << "\n";
    return 2;
  }
  auto four_eyes = ParseFourEyes(support::GetSetting(support::setting::kOfficerFourEyesMin));
  if (!four_eyes) {
    std::cerr << four_eyes.error().message << "\n";
    return 2;
  }
  const std::string submission_key(support::TrimSpace(support::GetSetting(support::setting::kOfficerAPIKey)));
  // Only a warning, because reading lists and the console needs no key and officers act with their
  // own; the writes that need this key are answered 503.
  if (submission_key.empty()) {
    std::cerr << "warning: " << support::setting::kOfficerAPIKey << " is not set: every message is refused\n";
  }
  auto officers = ParseOfficers(support::GetSetting(support::setting::kOfficerOfficers));
  if (!officers) {
    std::cerr << officers.error().message << "\n";
    return 2;
  }
  if (officers->empty()) {
    std::cerr << "warning: " << support::setting::kOfficerOfficers
              << " names no officer: every officer action is refused\n";
  }
  // The terminal holds the submission key: it must not act as an officer.
  if (auto shared = OfficerOfKey(*officers, submission_key); shared && !submission_key.empty()) {
    // Names the officer and the two settings, but does not print the key.
    std::cerr << support::setting::kOfficerOfficers << ": " << *shared << "'s key is "
              << support::setting::kOfficerAPIKey << ", the terminal's submission key\n";
    return 2;
  }
  const std::string database_url(support::TrimSpace(support::GetSetting(support::setting::kOfficerDatabaseURL)));
  std::string checkpoint_file(support::TrimSpace(support::GetSetting(support::setting::kOfficerCheckpointFile)));
  // The data folder holds the book when it is a file, and the checkpoint
  // unless the settings name its file.
  if (database_url.empty() || checkpoint_file.empty()) {
    // With a PostgreSQL book and a named checkpoint file this step is skipped, and the data folder
    // is not needed.
    if (Status s = platform::CreateFolders(data_dir); !s) {
      std::cerr << "cannot create data folder " << data_dir << ": " << s.message() << "\n";
      return 1;
    }
  }
  if (checkpoint_file.empty()) checkpoint_file = platform::JoinPath(data_dir, kCheckpointFile);
  // The trimmed URL alone decides the kind of book: a setting of blanks counts as unset and gives
  // the SQLite file.
  BookLocation where = database_url.empty() ? BookLocation::File(platform::JoinPath(data_dir, kBookFile))
                                            : BookLocation::Postgres(database_url);
  where.CheckpointFile = checkpoint_file;
  auto book = Book::Open(where, std::move(*tariff), std::move(*four_eyes));
  if (!book) {
    std::cerr << book.error().message << "\n";
    return 1;
  }

  // The whole chain and every record it seals once at start; afterwards
  // each check hashes only what was appended since.
  const bool had_checkpoint = (*book)->Checkpoint().Length > 0;
  // The checkpoint is looked at before this call, so the note below tells how the book was found
  // and not what the check may have left. An error means the check could not be carried out and
  // ends the start; a chain found broken is a result, handled next.
  auto chain = (*book)->VerifyAudit(true);
  if (!chain) {
    std::cerr << chain.error().message << "\n";
    return 1;
  }
  // A broken chain does not stop the service: the breaks are listed one by one and the start goes
  // on, so the book can still be read.
  if (!chain->Valid) {
    std::cerr << "warning: the book's audit chain is broken (" << chain->Length
              << " entries): the book was changed outside this service; the payments named cannot be released "
                 "or settled\n";
    for (const ChainBreak& b : chain->Breaks) std::cerr << "warning: " << b.Reason << "\n";
  } else if (!had_checkpoint) {
    std::cerr << "note: no audit checkpoint was found; one is kept from now on in " << checkpoint_file << "\n";
  }

  const int p = static_cast<int>(port);
  OfficerService service(**book, static_cast<int>(terminal_port));
  // The server's handler keeps a reference to the service, so the service must be declared first
  // and be destroyed last.
  auto server = NewOfficerServer(service);
  // A non-empty text skips binding and becomes the reason printed at the end.
  std::string err = app::listenError(p);
  if (err.empty()) {
    std::cout << "VEL-TIRA officer-side service listening on " << app::baseURL(p) << " (book " << where.Describe()
              << ")\n"
              << std::flush;
    // Binds to the loopback address only, so other machines cannot connect. listen_after_bind
    // blocks while the server runs; failure of either call gives the same message.
    if (!(server->bind_to_port("127.0.0.1", p) && server->listen_after_bind())) {
      err = "listen tcp " + app::listenAddress(p) + ": serving failed";
    }
  }
  // Reached after a failure and after an ordinary stop alike; an empty err tells the second apart
  // in the text, but the exit code is 1 for both.
  std::cerr << "Server stopped: " << (err.empty() ? "server closed" : err) << "\n";
  return 1;
}

}  // namespace vel::officer
