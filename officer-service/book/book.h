// The officer-side book: messages received, payments booked from them, fees
// posted on release, and the audit trail of every change, in one SQLite file
// or in a PostgreSQL database several services share. Each change and its
// audit entry (sealing the payment's record, naming the officer) are one
// transaction, committed durably before the call returns; the chain's
// checkpoint is then written to its file. Safe to call from many threads:
// changes are serialized on one connection (and with other services' by the
// database's write lock, waited for at most kWriteLockWait), reads use
// another.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "book/audit_table.h"
#include "book/audit_verifier.h"
#include "book/bank_sync_table.h"
#include "book/checkpoint.h"
#include "book/database.h"
#include "book/four_eyes.h"
#include "book/payment_record.h"
#include "book/tariff.h"
#include "messages/pain002.h"

namespace vel::officer {

struct SubmitOutcome {
  // The message was booked before (the same text, or the same but for the
  // group header's creation time); nothing new was booked.
  bool Duplicate = false;
  // Its MsgId was booked before with other content: nothing was booked, and
  // nothing of the earlier message is answered as if it were this one.
  bool MsgIDConflict = false;
  OriginalMessage Original;
  std::vector<PaymentRecord> Payments;  // in message order
};

struct ListQuery {
  std::string Book;    // only this booking state; "" for all
  std::string Search;  // text contained in the payment's main fields; "" for all
  int64_t Limit = 500;
  int64_t Offset = 0;  // newest first
};

enum class ActionKind { kRelease, kSettle, kReject, kHold, kReview };

struct ActionRequest {
  ActionKind Kind = ActionKind::kRelease;
  std::string Officer;     // who acts, by name
  std::string ReasonCode;  // reject: ISO 20022 status reason code
  std::string ReasonName;  // reject: the code's name
  std::string Note;        // the officer's words (kept on the payment for hold, reject and review)
};

// A release that needs more officers than have approved it so far.
struct Approvals {
  int64_t Given = 0;
  int64_t Needed = 0;
  std::vector<std::string> By;
};
VEL_JSON_RECORD(Approvals, VEL_FIELD("given", Given), VEL_FIELD("needed", Needed), VEL_FIELD("by", By))

// An action refused for the payment's state (or because it does not exist).
struct Refusal {
  int Status = 409;
  std::string Message;
};

struct ActionOutcome {
  std::optional<Refusal> Refused;
  // The release was approved but waits for another officer: the payment
  // stays Ready.
  std::optional<Approvals> Pending;
  PaymentRecord Payment;
};

// A payment with the header of the message it came in.
struct PaymentReport {
  OriginalMessage Original;
  PaymentRecord Payment;
};

class Book {
 public:
  static Result<std::unique_ptr<Book>> Open(const BookLocation& where, Tariff tariff, FourEyes four_eyes = {});

  // Books the drafted payments of one message (their references, UETRs
  // where missing, times and states are set here). A message whose MsgId is
  // already booked books nothing and answers the payments booked then.
  Result<SubmitOutcome> Submit(const OriginalMessage& original, const std::string& payload,
                               std::vector<PaymentRecord> drafts);

  Result<std::vector<PaymentRecord>> List(const ListQuery& query);
  Result<int64_t> Count(const std::string& book);
  Result<std::optional<PaymentReport>> Report(const std::string& ref);
  // The pain.001 message a payment came in.
  Result<std::optional<std::string>> Payload(const std::string& ref);
  // An officer's action. Release and settle are refused for a payment whose
  // record no longer matches its audit seal, and while the chain is broken;
  // a release that needs four eyes is recorded as an approval until a
  // second, different officer releases.
  Result<ActionOutcome> Act(const std::string& ref, const ActionRequest& action);
  // The fees posted on releases, then the bank fees the sandbox sync found.
  Result<std::vector<ChargeRecord>> Charges();
  // Keeps what a sandbox sync brought, with its audit entry.
  Result<BankSyncCounts> RecordBankSync(const BankSync& sync);

  // The audit chain's state: the entries appended since the last call are
  // checked (and the newest one checked before, read again) against the
  // checkpoint; `full` checks the whole chain and every record it seals (see
  // AuditVerifier). A full check that finds the book sound moves the
  // checkpoint to the chain's head.
  Result<ChainReport> VerifyAudit(bool full);
  Result<std::vector<AuditEntry>> RecentAudit(int64_t limit);

  // The chain's checkpoint as this service last wrote it (after its last
  // commit), or as its file held it at opening.
  ChainCheckpoint Checkpoint();

 private:
  Book(std::unique_ptr<Database> writer, std::unique_ptr<Database> reader, Tariff tariff, FourEyes four_eyes,
       std::string checkpoint_file, std::optional<ChainCheckpoint> checkpoint)
      : writer_(std::move(writer)),
        reader_(std::move(reader)),
        tariff_(std::move(tariff)),
        four_eyes_(std::move(four_eyes)),
        checkpoint_file_(std::move(checkpoint_file)),
        checkpoint_(std::move(checkpoint)) {}

  // The write lock of this service, waited for at most kWriteLockWait; the
  // rest of that time is left for the database's lock.
  struct WriteTurn {
    std::unique_lock<std::timed_mutex> Lock;
    std::chrono::milliseconds Left{0};
  };
  Result<WriteTurn> takeWriteTurn();
  // Commits, then writes the chain's new head as the checkpoint.
  Status commit(Transaction& tx, Database& db);
  void keepCheckpoint(const ChainCheckpoint& head);
  std::optional<ChainCheckpoint> currentCheckpoint();
  void applyRules(PaymentRecord& p) const;
  // Why a release or settlement of the payment must not go ahead.
  Result<std::optional<std::string>> sealRefusal(Database& db, const std::string& ref);

  std::timed_mutex write_mu_;
  std::unique_ptr<Database> writer_;
  std::mutex read_mu_;
  std::unique_ptr<Database> reader_;
  AuditVerifier audit_verifier_;
  const Tariff tariff_;
  const FourEyes four_eyes_;
  const std::string checkpoint_file_;
  std::mutex checkpoint_mu_;
  std::optional<ChainCheckpoint> checkpoint_;
};

}  // namespace vel::officer
