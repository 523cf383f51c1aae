// Numbers of the book's rows: each table counts its own from 1, in the
// transaction that adds the row (under the book's write lock).
#pragma once

#include <cstdint>

#include "book/database.h"

namespace vel::officer {

// The next free value of the table's "seq" column.
Result<int64_t> NextSeq(Database& db, const char* table);

}  // namespace vel::officer
