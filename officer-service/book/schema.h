// The book's schema and its migrations. The version table holds the number of
// the last migration applied; each migration runs once, in its own
// transaction, in order. A book written by a newer program is refused.
#pragma once

#include "book/database.h"

namespace vel::officer {

// The schema version this program writes.
int LatestSchemaVersion();

// Brings the book up to `version` (a book written by an older program is
// one at an earlier version).
Status Migrate(Database& db, int version = LatestSchemaVersion());

}  // namespace vel::officer
