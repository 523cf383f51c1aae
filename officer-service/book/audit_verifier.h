// Checks the book's audit chain without re-hashing what it has already found
// sound. The service only ever appends entries, so a prefix found consistent
// stays so unless the book's file is edited behind the service's back:
//   - the quick check (every call) hashes only the entries appended since,
//     and re-reads the newest entry it had verified: an edit of that entry,
//     or entries cut from the end, is caught there;
//   - an edit deeper in the verified part is caught by the full check, which
//     re-hashes the whole chain: at start-up and whenever asked for.
// A break, once found, is reported until a full check finds the chain sound.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "book/database.h"
#include "queue/audit_log.h"

namespace vel::officer {

class AuditVerifier {
 public:
  // `full`: from the genesis entry on, forgetting what was verified before.
  Result<queue::AuditIntegrity> Check(Database& db, bool full);

 private:
  std::mutex mu_;
  int64_t verified_ = 0;   // entries 0 .. verified_-1 are sound
  std::string last_hash_;  // the entry hash of entry verified_-1
  bool broken_ = false;
};

}  // namespace vel::officer
