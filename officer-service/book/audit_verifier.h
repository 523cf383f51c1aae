// Checks the book's audit chain, and the records it seals, without
// re-hashing what it has already found sound. The service only ever appends
// entries, so a prefix found consistent stays so unless the book is edited
// behind the service's back:
//   - the quick check (every call) hashes only the entries appended since,
//     re-reads the newest entry it had verified (an edit of it, or entries
//     cut from the end, shows there) and holds the chain to its checkpoint;
//   - the full check re-hashes the whole chain and holds every payment's
//     record to the seal of its newest entry and every message to the hash
//     its entry recorded: at start-up and whenever asked for.
// A break, once found, is reported until a full check finds the book sound.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "book/checkpoint.h"
#include "book/database.h"
#include "support/json.h"

namespace vel::officer {

// Where and why the book does not hold what its chain recorded.
struct ChainBreak {
  int64_t Index = 0;    // the entry where it shows (0: none in particular)
  std::string Payment;  // the payment whose record breaks the chain
  std::string Message;  // or the message whose text does
  std::string Reason;
};
VEL_JSON_RECORD(ChainBreak, VEL_FIELD_OMIT("index", Index), VEL_FIELD_OMIT("payment", Payment),
                VEL_FIELD_OMIT("message", Message), VEL_FIELD("reason", Reason))

struct ChainReport {
  bool Valid = true;
  int64_t Length = 0;    // entries in the chain
  std::string HeadHash;  // entry hash of the newest one
  std::vector<ChainBreak> Breaks;
};

class AuditVerifier {
 public:
  // `full`: from the genesis entry on, forgetting what was verified before.
  // `checkpoint`: the chain's checkpoint, when one is kept.
  Result<ChainReport> Check(Database& db, bool full, const std::optional<ChainCheckpoint>& checkpoint);

  // Why a release or settlement of the payment must not go ahead, as far
  // as the checks so far found: the chain itself is broken, or the payment's
  // record is.
  std::optional<std::string> BreakBlocking(const std::string& ref);

 private:
  // Hashes the entries after the verified prefix; false on a break.
  Result<bool> extendChain(Database& db);
  Status checkRecords(Database& db);

  std::mutex mu_;
  int64_t verified_ = 0;   // entries 0 .. verified_-1 are sound
  std::string last_hash_;  // the entry hash of entry verified_-1
  std::optional<ChainBreak> chain_break_;
  std::vector<ChainBreak> record_breaks_;  // from the last full check
  std::set<std::string> broken_payments_;
};

}  // namespace vel::officer
