#include "book/audit_verifier.h"

#include "book/audit_table.h"

namespace vel::officer {

namespace {

const std::string kZeroHash(64, '0');

bool carriesOwnHash(const queue::AuditEntry& e) {
  return queue::computeChainHash(e.Index, e.Timestamp, e.UUID, e.Action, e.Status, e.PayloadHash, e.PrevHash) ==
         e.EntryHash;
}

// The length and newest hash of a chain, whatever its state.
Result<queue::AuditIntegrity> tailOf(Database& db) {
  auto st = db.Prepare("SELECT COUNT(*), COALESCE((SELECT entry_hash FROM audit ORDER BY idx DESC LIMIT 1), '') "
                       "FROM audit");
  if (!st) return st.error();
  auto row = st->Step();
  if (!row) return row.error();
  queue::AuditIntegrity out;
  out.Length = st->Int(0);
  out.HeadHash = st->Text(1);
  return out;
}

}  // namespace

Result<queue::AuditIntegrity> AuditVerifier::Check(Database& db, bool full) {
  std::lock_guard lock(mu_);
  if (full) {
    verified_ = 0;
    last_hash_.clear();
    broken_ = false;
  }
  if (!broken_) {
    // From the newest verified entry, read again to see it unchanged.
    const int64_t anchor = verified_ - 1;
    auto entries = AuditEntriesFrom(db, anchor < 0 ? 0 : anchor);
    if (!entries) return entries.error();
    size_t next = 0;
    if (anchor >= 0) {
      const bool intact = !entries->empty() && entries->front().Index == anchor &&
                          entries->front().EntryHash == last_hash_ && carriesOwnHash(entries->front());
      broken_ = !intact;
      next = 1;
    }
    for (; next < entries->size() && !broken_; ++next) {
      const queue::AuditEntry& e = (*entries)[next];
      broken_ = e.Index != verified_ || e.PrevHash != (verified_ == 0 ? kZeroHash : last_hash_) || !carriesOwnHash(e);
      if (broken_) break;
      ++verified_;
      last_hash_ = e.EntryHash;
    }
    if (!broken_) {
      queue::AuditIntegrity out;
      out.Length = verified_;
      out.HeadHash = last_hash_;
      return out;
    }
  }
  auto tail = tailOf(db);
  if (!tail) return tail.error();
  tail->Valid = false;
  return tail;
}

}  // namespace vel::officer
