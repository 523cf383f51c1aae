/*
 * Verifies the book in layers and remembers the outcome under one mutex. Check first extends the
 * verified prefix of the chain, then compares it with the checkpoint, and on a full run also
 * compares payments and messages with the entries about them. BreakBlocking reads only these
 * remembered results, never the database, so it knows no more than the checks that ran before it.
 * A chain break and record breaks are kept apart because the first stops every payment and the
 * second only the payment named.
 */
#include "book/audit_verifier.h"

#include <map>

#include "book/audit_table.h"
#include "book/payment_seal.h"
#include "queue/audit_log.h"

namespace vel::officer {

namespace {

// Must equal the value audit_table.cpp links entry 0 to, or the genesis entry would fail the link
// test.
const std::string kZeroHash(64, '0');

bool carriesOwnHash(const AuditEntry& e) { return EntryHashOf(e) == e.EntryHash; }

ChainBreak entryBreak(const AuditEntry& e, std::string reason) {
  ChainBreak b;
  b.Index = e.Index;
  // An entry about a payment names it: the payment's history is what broke.
  if (!e.RecordHash.empty()) b.Payment = e.UUID;
  // The reason continues a sentence: for entry 7, "was changed after it was verified" becomes
  // "entry 7 was changed after it was verified".
  b.Reason = "entry " + std::to_string(e.Index) + " " + std::move(reason);
  return b;
}

// The newest entry sealing each payment, and each message's entry.
struct Sealed {
  std::map<std::string, AuditEntry> Payments;
  std::map<std::string, AuditEntry> Messages;
};

Result<Sealed> sealedByEntries(Database& db) {
  auto entries = AuditEntriesFrom(db, 0);
  if (!entries) return entries.error();
  Sealed out;
  for (AuditEntry& e : *entries) {
    if (!e.RecordHash.empty()) {
      // Entries come oldest first, so each assignment replaces an older seal and the newest one
      // remains.
      out.Payments[e.UUID] = e;
    } else if (e.Action == kActionReceiveMessage) {
      out.Messages[e.UUID] = e;
    }
  }
  return out;
}

}  // namespace

// Gives true when the chain holds to its end, false after storing the break, and an error only
// when reading fails. Progress is kept entry by entry, so a break leaves verified_ at the last
// sound prefix.
Result<bool> AuditVerifier::extendChain(Database& db) {
  // From the newest verified entry, read again to see it unchanged.
  const int64_t anchor = verified_ - 1;
  auto entries = AuditEntriesFrom(db, anchor < 0 ? 0 : anchor);
  if (!entries) return entries.error();
  size_t next = 0;
  if (anchor >= 0) {
    // The query asks for indexes from the anchor up, so a missing anchor shows as no rows or as a
    // higher first index.
    if (entries->empty() || entries->front().Index != anchor) {
      chain_break_ = ChainBreak{anchor, "", "", "the chain ends before entry " + std::to_string(anchor) +
                                                    ", which it held before: entries were removed"};
      return false;
    }
    // Two tests are needed: the remembered hash shows a replaced hash, and the recomputed one
    // shows a changed field whose hash was left alone.
    if (entries->front().EntryHash != last_hash_ || !carriesOwnHash(entries->front())) {
      chain_break_ = entryBreak(entries->front(), "was changed after it was verified");
      return false;
    }
    next = 1;
  }
  for (; next < entries->size(); ++next) {
    const AuditEntry& e = (*entries)[next];
    // verified_ is also the index expected next, so a gap shows as soon as it is reached.
    if (e.Index != verified_) {
      chain_break_ = entryBreak(e, "is out of sequence (entry " + std::to_string(verified_) + " expected)");
      return false;
    }
    if (e.PrevHash != (verified_ == 0 ? kZeroHash : last_hash_)) {
      chain_break_ = entryBreak(e, "does not link to the entry before it");
      return false;
    }
    if (!carriesOwnHash(e)) {
      chain_break_ = entryBreak(e, "does not carry its own hash: it was changed");
      return false;
    }
    // Both move together, and only after all three tests, as the next entry is judged against
    // them.
    ++verified_;
    last_hash_ = e.EntryHash;
  }
  return true;
}

// Compares in both directions: the first loop finds payments that are unsealed or differ, the
// second finds sealed ones that are gone. A payment falls into at most one of these cases, so it
// has at most one break.
Status AuditVerifier::checkRecords(Database& db) {
  record_breaks_.clear();
  broken_payments_.clear();
  auto sealed = sealedByEntries(db);
  if (!sealed) return sealed.error();
  auto seals = AllPaymentSeals(db);
  if (!seals) return seals.error();
  auto add = [&](ChainBreak b) {
    // Message breaks name no payment: they make the report invalid but block no release.
    if (!b.Payment.empty()) broken_payments_.insert(b.Payment);
    record_breaks_.push_back(std::move(b));
  };
  for (const auto& [ref, seal] : *seals) {
    auto it = sealed->Payments.find(ref);
    if (it == sealed->Payments.end()) {
      add({0, ref, "", "payment " + ref + " has no audit entry: it was added outside the service"});
    } else if (it->second.RecordHash != seal) {
      add({it->second.Index, ref, "",
           "payment " + ref + " differs from its record as audit entry " + std::to_string(it->second.Index) +
               " sealed it: it was changed outside the service"});
    }
  }
  for (const auto& [ref, entry] : sealed->Payments) {
    if (!seals->count(ref)) {
      add({entry.Index, ref, "", "payment " + ref + " of audit entry " + std::to_string(entry.Index) +
                                     " is missing from the book: it was removed outside the service"});
    }
  }
  auto messages = db.Prepare("SELECT msg_id, payload FROM messages ORDER BY msg_id");
  if (!messages) return messages.error();
  return ForEachRow(*messages, [&](const Statement& r) {
    const std::string id = r.Text(0);
    auto it = sealed->Messages.find(id);
    if (it == sealed->Messages.end()) {
      add({0, "", id, "message " + id + " has no audit entry: it was added outside the service"});
    } else if (queue::GenerateSHA256(r.Text(1)) != it->second.PayloadHash) {
      add({it->second.Index, "", id,
           "message " + id + " differs from the text audit entry " + std::to_string(it->second.Index) +
               " recorded: it was changed outside the service"});
    }
  });
}

Result<ChainReport> AuditVerifier::Check(Database& db, bool full, const std::optional<ChainCheckpoint>& checkpoint) {
  std::lock_guard lock(mu_);
  if (full) {
    verified_ = 0;
    last_hash_.clear();
    chain_break_.reset();
  }
  // A standing break skips the walk, since the entries after it have no sound prefix to build on.
  if (!chain_break_) {
    auto sound = extendChain(db);
    if (!sound) return sound.error();
  }
  // The checkpoint may lag behind the chain but not lead it. With 10 entries verified, a
  // checkpoint of 12 means entries are gone, while one of 8 is compared with the hash of entry 7.
  if (!chain_break_ && checkpoint && checkpoint->Length > 0) {
    const int64_t last = checkpoint->Length - 1;
    if (checkpoint->Length > verified_) {
      chain_break_ = ChainBreak{verified_, "", "", "the chain has " + std::to_string(verified_) +
                                                       " entries but its checkpoint holds " +
                                                       std::to_string(checkpoint->Length) +
                                                       ": entries were removed from its end"};
    } else {
      auto at = EntryHashAt(db, last);
      if (!at) return at.error();
      if (!*at || **at != checkpoint->HeadHash) {
        chain_break_ = ChainBreak{last, "", "", "entry " + std::to_string(last) +
                                                    " is not the one the checkpoint holds: the chain was rewritten"};
      }
    }
  }
  // Runs even when the chain is broken, so one report shows both kinds of break.
  if (full) {
    if (Status s = checkRecords(db); !s) return s.error();
  }
  ChainReport out;
  // Record breaks from the last full check still count in a quick one.
  out.Valid = !chain_break_ && record_breaks_.empty();
  if (chain_break_) out.Breaks.push_back(*chain_break_);
  out.Breaks.insert(out.Breaks.end(), record_breaks_.begin(), record_breaks_.end());
  if (!chain_break_) {
    out.Length = verified_;
    out.HeadHash = last_hash_;
    return out;
  }
  // On a broken chain verified_ may stop short of the end, so length and hash are taken from the
  // newest row instead.
  auto tail = ChainHeadOf(db);
  if (!tail) return tail.error();
  out.Length = tail->Length;
  out.HeadHash = tail->HeadHash;
  return out;
}

std::optional<std::string> AuditVerifier::BreakBlocking(const std::string& ref) {
  std::lock_guard lock(mu_);
  // Tested first, because with a broken chain no payment's seal can be relied on.
  if (chain_break_) {
    return "the book's audit chain is broken (" + chain_break_->Reason +
           "): no payment is released or settled until a full check finds it sound";
  }
  if (broken_payments_.count(ref)) {
    for (const ChainBreak& b : record_breaks_) {
      if (b.Payment == ref) return b.Reason;
    }
  }
  return std::nullopt;
}

}  // namespace vel::officer
