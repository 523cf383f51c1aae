// The officer-side book: messages received, payments booked from them, fees
// posted on release, and the audit trail of every change, in one SQLite file
// or in a PostgreSQL database several services share. Each change and its
// audit entry are one transaction, committed durably before the call
// returns. Safe to call from many threads: changes are serialized on one
// connection (and with other services' by the database's write lock), reads
// use another.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "book/audit_verifier.h"
#include "book/bank_sync_table.h"
#include "book/database.h"
#include "book/payment_record.h"
#include "book/tariff.h"
#include "messages/pain002.h"
#include "queue/audit_log.h"

namespace vel::officer {

struct SubmitOutcome {
  bool Duplicate = false;  // the message was booked before; nothing new was booked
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

enum class ActionKind { kRelease, kSettle, kReject, kHold };

struct ActionRequest {
  ActionKind Kind = ActionKind::kRelease;
  std::string ReasonCode;  // reject: ISO 20022 status reason code
  std::string ReasonName;  // reject: the code's name
  std::string Note;        // hold and reject: the officer's words
};

// An action refused for the payment's state (or because it does not exist).
struct Refusal {
  int Status = 409;
  std::string Message;
};

struct ActionOutcome {
  std::optional<Refusal> Refused;
  PaymentRecord Payment;
};

// A payment with the header of the message it came in.
struct PaymentReport {
  OriginalMessage Original;
  PaymentRecord Payment;
};

class Book {
 public:
  static Result<std::unique_ptr<Book>> Open(const BookLocation& where, Tariff tariff);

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
  Result<ActionOutcome> Act(const std::string& ref, const ActionRequest& action);
  // The fees posted on releases, then the bank fees the sandbox sync found.
  Result<std::vector<ChargeRecord>> Charges();
  // Keeps what a sandbox sync brought, with its audit entry.
  Result<BankSyncCounts> RecordBankSync(const BankSync& sync);

  // The audit chain's state: the entries appended since the last call are
  // checked (and the newest one checked before, read again); `full` checks
  // the whole chain (see AuditVerifier).
  Result<queue::AuditIntegrity> VerifyAudit(bool full);
  Result<std::vector<queue::AuditEntry>> RecentAudit(int64_t limit);

 private:
  Book(std::unique_ptr<Database> writer, std::unique_ptr<Database> reader, Tariff tariff)
      : writer_(std::move(writer)), reader_(std::move(reader)), tariff_(std::move(tariff)) {}

  std::mutex write_mu_;
  std::unique_ptr<Database> writer_;
  std::mutex read_mu_;
  std::unique_ptr<Database> reader_;
  AuditVerifier audit_verifier_;
  const Tariff tariff_;
};

}  // namespace vel::officer
