// A PostgreSQL server of the tests' own: a cluster made with initdb in a
// temporary folder, serving on a Unix socket in that folder only (no TCP),
// started on first use and stopped, its folder removed, when the test
// program ends. PostgreSQL refuses to run as root: run as root (as CI does),
// the server's programs run as the user `nobody`, which owns the folder.
#pragma once

#include <chrono>
#include <string>

#include "support/result.h"

namespace vel::testing {

// A libpq connection string of a new, empty database on the tests' server;
// an error saying what is missing when the server cannot be started (the
// PostgreSQL server programs are installed by scripts/install-deps.sh).
Result<std::string> NewPostgresDatabase();

// Stops the tests' server at once (as a crash or `pg_ctl -m immediate` does:
// every session ends, nothing is said to the clients), waits `down_for`,
// and starts it again.
Status RestartPostgresServer(std::chrono::milliseconds down_for);

}  // namespace vel::testing
