/*
 * Numbers a new row one above the table's highest seq; an empty table yields 1.
 */
#include "book/sequence.h"

#include <string>

namespace vel::officer {

Result<int64_t> NextSeq(Database& db, const char* table) {
  auto st = db.Prepare(std::string("SELECT COALESCE(MAX(seq), 0) + 1 FROM ") + table);
  if (!st) return st.error();
  auto row = st->Step();
  if (!row) return row.error();
  return st->Int(0);
}

}  // namespace vel::officer
