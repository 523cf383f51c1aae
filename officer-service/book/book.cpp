/*
 * Keeps payment messages, the payments booked from them and their fees, and appends an audit entry
 * for what it changes. A write takes the service's write turn, begins a transaction with the time
 * that is left, changes rows, seals the payments concerned and ends in commit, which also moves
 * the chain's checkpoint. Reads go through a second connection under their own mutex. A payment is
 * put together from its stored record, its state columns and its charges, and applyRules then adds
 * the approvals it needs. Returning before commit leaves the transaction uncommitted, which is how
 * errors and refusals end.
 */
#include "book/book.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "book/audit_table.h"
#include "book/payment_seal.h"
#include "book/schema.h"
#include "book/search_text.h"
#include "book/sequence.h"
#include "book/transitions.h"
#include "book/uetr.h"
#include "messages/message_content.h"
#include "support/json.h"
#include "support/strings.h"
#include "support/timestamp.h"

namespace vel::officer {

namespace {

// readPayments takes these by position, from 0 for ref to 8 for approvals, so a change of order
// here has to be made there too. Queries using the list must give payments the alias p.
constexpr const char* kPaymentColumns =
    "p.ref, p.book, p.tx_sts, p.reason_code, p.reason_text, p.note, p.updated_at, p.record, p.approvals";

// Approving officers' names, one a line (a name holds no line break).
std::vector<std::string> namesOf(const std::string& column) {
  std::vector<std::string> out;
  for (std::string& name : support::Split(column, "\n")) {
    // Dropping empty pieces makes an empty column an empty list, not a list with one nameless
    // officer.
    if (!name.empty()) out.push_back(std::move(name));
  }
  return out;
}

std::string now() { return support::FormatRFC3339(support::Timestamp::NowUTC()); }

std::string numbered(const char* prefix, int64_t n) {
  char buf[32];
  // Six digits are a minimum width: 42 gives "PMT-000042", and a number above 999999 simply grows
  // longer.
  std::snprintf(buf, sizeof buf, "%s-%06lld", prefix, static_cast<long long>(n));
  return buf;
}

Result<std::vector<BookedCharge>> chargesOf(Database& db, const std::string& ref) {
  auto st = db.Prepare("SELECT amount, ccy, msg_id FROM charges WHERE payment_ref = ? ORDER BY seq");
  if (!st) return st.error();
  st->Bind(1, ref);
  std::vector<BookedCharge> out;
  Status s = ForEachRow(*st, [&](const Statement& r) { out.push_back({r.Text(0), r.Text(1), r.Text(2)}); });
  if (!s) return s.error();
  return out;
}

// Payments of a query whose columns start with kPaymentColumns: the record
// as booked, its state from the columns, its fees from the charges.
Result<std::vector<PaymentRecord>> readPayments(Database& db, Statement& st) {
  std::vector<PaymentRecord> out;
  Status unreadable;
  Status walked = ForEachRow(st, [&](const Statement& r) {
    PaymentRecord p;
    // The first record that cannot be parsed is remembered and fails the whole read after the
    // walk; later failures do not replace it.
    if (Status s = json::Unmarshal(r.Text(7), p); !s && unreadable) {
      unreadable = WrapError("book: payment " + r.Text(0), s.error());
    }
    // The columns are laid over the parsed record, so this has to come after Unmarshal: the record
    // still holds values from the time of booking, such as UpdatedAt.
    p.ID = r.Text(0);
    p.Book = r.Text(1);
    p.TxSts = r.Text(2);
    p.StsRsn = r.Text(3);
    p.ReasonName = r.Text(4);
    p.Note = r.Text(5);
    p.UpdatedAt = r.Text(6);
    p.Approvals = namesOf(r.Text(8));
    out.push_back(std::move(p));
  });
  if (!walked) return walked.error();
  if (!unreadable) return unreadable.error();
  // Fees are read in a second pass, one query for each payment, once the walk over the rows has
  // ended.
  for (auto& p : out) {
    auto charges = chargesOf(db, p.ID);
    if (!charges) return charges.error();
    p.BookedCharges = std::move(*charges);
  }
  return out;
}

Result<std::vector<PaymentRecord>> paymentsOfMessage(Database& db, const std::string& msg_id) {
  auto st = db.Prepare(std::string("SELECT ") + kPaymentColumns +
                       " FROM payments p WHERE p.msg_id = ? ORDER BY p.position");
  if (!st) return st.error();
  st->Bind(1, msg_id);
  return readPayments(db, *st);
}

Result<std::optional<PaymentRecord>> paymentByRef(Database& db, const std::string& ref) {
  auto st = db.Prepare(std::string("SELECT ") + kPaymentColumns + " FROM payments p WHERE p.ref = ?");
  if (!st) return st.error();
  st->Bind(1, ref);
  auto rows = readPayments(db, *st);
  if (!rows) return rows.error();
  if (rows->empty()) return std::optional<PaymentRecord>();
  return std::optional<PaymentRecord>(std::move(rows->front()));
}

struct StoredMessage {
  OriginalMessage Original;
  std::string PayloadHash;
  std::string ContentHash;
};

// An empty optional means that no such message is booked; an error means that the lookup itself
// failed.
Result<std::optional<StoredMessage>> messageByID(Database& db, const std::string& msg_id) {
  auto st = db.Prepare(
      "SELECT msg_id, orgnl_cre_dt_tm, nb_of_txs, ctrl_sum, payload_hash, content_hash FROM messages WHERE msg_id = ?");
  if (!st) return st.error();
  st->Bind(1, msg_id);
  auto row = st->Step();
  if (!row) return row.error();
  if (!*row) return std::optional<StoredMessage>();
  return std::optional<StoredMessage>(
      StoredMessage{{st->Text(0), st->Text(1), st->Text(2), st->Text(3)}, st->Text(4), st->Text(5)});
}

Status insertPayment(Database& db, int64_t seq, int64_t position, const PaymentRecord& p) {
  auto st = db.Prepare(
      "INSERT INTO payments (seq, ref, msg_id, position, pmt_inf_id, book, tx_sts, created_at, updated_at, "
      "search_text, record) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  if (!st) return st.error();
  // The state lives in its columns; the stored record keeps what never changes.
  PaymentRecord fixed = p;
  fixed.Book.clear();
  fixed.TxSts.clear();
  fixed.BookedCharges.clear();
  fixed.Approvals.clear();
  // applyRules works this out again whenever a payment is handed out, so payments already booked
  // follow the four-eyes rule the service was opened with.
  fixed.ApprovalsNeeded = 0;
  // The columns are bound from p, not from the copy, whose state has just been cleared.
  st->Bind(1, seq).Bind(2, p.ID).Bind(3, p.MsgID).Bind(4, position).Bind(5, p.PmtInfID).Bind(6, p.Book);
  st->Bind(7, p.TxSts).Bind(8, p.CreatedAt).Bind(9, p.UpdatedAt).Bind(10, SearchTextOf(p));
  st->Bind(11, json::Marshal(fixed));
  return st->Run();
}

// Appends the entry of a change to a payment, sealing its record as it now
// stands.
Status auditPayment(Database& db, const std::string& ref, AuditEvent event) {
  // The seal is taken from the database, so the change must already be written, in the same
  // transaction, when this is called. Called earlier, it would seal the old state, and sealRefusal
  // would later find the payment different.
  auto seal = PaymentSeal(db, ref);
  if (!seal) return seal.error();
  event.UUID = ref;
  event.RecordHash = *seal;
  return AppendAuditEntry(db, event);
}

// Posts the tariff's fee on a released payment.
Status bookFee(Database& db, const PaymentRecord& p, const Fee& fee, const std::string& payload_hash) {
  auto seq = NextSeq(db, "charges");
  if (!seq) return seq.error();
  const std::string id = numbered("CHG", *seq);
  auto st = db.Prepare(
      "INSERT INTO charges (seq, id, payment_ref, kind, msg_id, uetr, amount, ccy, description, received_at) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  if (!st) return st.error();
  // The fee's message id is built from the payment's reference: payment PMT-000042 gets
  // FEE-PMT-000042.
  st->Bind(1, *seq).Bind(2, id).Bind(3, p.ID).Bind(4, "camt.105").Bind(5, "FEE-" + p.ID).Bind(6, p.UETR);
  st->Bind(7, fee.Amount).Bind(8, fee.Currency);
  st->Bind(9, "Bank fee for " + p.ID + " (" + p.Rail + ", " + p.Amount.Decimal + " " + p.Amount.CCY + " to " +
                  p.Creditor.Name + ")");
  st->Bind(10, now());
  if (Status s = st->Run(); !s) return s;
  // The fee gets an audit entry of its own after the row is in, so a release with a fee leaves two
  // entries and the later one carries the payment's current seal.
  return auditPayment(db, p.ID, {"", kActionCharge, fee.Amount + " " + fee.Currency, payload_hash, "", "", ""});
}

}  // namespace

Result<std::unique_ptr<Book>> Book::Open(const BookLocation& where, Tariff tariff, FourEyes four_eyes) {
  std::optional<ChainCheckpoint> checkpoint;
  if (!where.CheckpointFile.empty()) {
    // A checkpoint file that cannot be read stops the opening before the database is touched. With
    // no file configured, the checkpoint lives in memory alone.
    auto read = ReadCheckpoint(where.CheckpointFile);
    if (!read) return read.error();
    checkpoint = *read;
  }
  auto writer = OpenDatabase(where);
  if (!writer) return writer.error();
  // The schema is brought up to date on the writer before the reader is opened, so the reader
  // starts on the migrated tables.
  if (Status s = Migrate(**writer); !s) return s.error();
  auto reader = OpenDatabase(where);
  if (!reader) return reader.error();
  return std::unique_ptr<Book>(new Book(std::move(*writer), std::move(*reader), std::move(tariff),
                                        std::move(four_eyes), where.CheckpointFile, std::move(checkpoint)));
}

// Waits for the service's own mutex and works out how much of the allowed time remains for the
// database's lock. The caller must keep the returned turn for the whole write, since the mutex is
// released when it is destroyed.
Result<Book::WriteTurn> Book::takeWriteTurn() {
  const auto start = std::chrono::steady_clock::now();
  WriteTurn turn{std::unique_lock<std::timed_mutex>(write_mu_, std::defer_lock), {}};
  if (!turn.Lock.try_lock_for(kWriteLockWait)) {
    return BookError(BookFailure::kBusy, "another write of this service held the book's lock");
  }
  // Both waits share one limit: if it were 5000 ms and the mutex took 1200 ms, 3800 ms would be
  // left. The floor of 1 ms keeps the remainder from reaching zero or going negative.
  turn.Left = std::max(std::chrono::milliseconds(1),
                       kWriteLockWait - std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - start));
  return turn;
}

void Book::keepCheckpoint(const ChainCheckpoint& head) {
  std::lock_guard lock(checkpoint_mu_);
  // Two services sharing the file may commit in one order and write in the
  // other: a checkpoint is never moved back.
  if (checkpoint_ && checkpoint_->Length > head.Length) return;
  checkpoint_ = head;
  if (checkpoint_file_.empty()) return;
  // A failed write is reported as a warning and not as an error, because the checkpoint in memory
  // has already moved and, when called from commit, the change is already stored.
  if (Status s = WriteCheckpoint(checkpoint_file_, head); !s) {
    std::cerr << "warning: the audit checkpoint " << checkpoint_file_ << " was not written: " << s.message() << "\n";
  }
}

// Returns a copy and lets the mutex go, so a caller can go on to keepCheckpoint, which locks the
// same non-recursive mutex.
std::optional<ChainCheckpoint> Book::currentCheckpoint() {
  std::lock_guard lock(checkpoint_mu_);
  return checkpoint_;
}

ChainCheckpoint Book::Checkpoint() { return currentCheckpoint().value_or(ChainCheckpoint{}); }

Status Book::commit(Transaction& tx, Database& db) {
  // The head is read inside the transaction, so it includes the entries the transaction has just
  // appended.
  auto head = ChainHeadOf(db);
  if (!head) return head.error();
  // The checkpoint moves on only over a chain that still holds it: a tail
  // cut behind the service's back stays visible however the chain grows.
  bool extends = true;
  // Entries count from 0, so a checkpoint of length 10 is compared with the hash of entry 9. If
  // that entry is absent or its hash differs, the change is still committed but the checkpoint
  // stays where it was. With no checkpoint, or one of length 0, there is nothing to compare.
  if (auto held = currentCheckpoint(); held && held->Length > 0) {
    auto at = EntryHashAt(db, held->Length - 1);
    if (!at) return at.error();
    extends = *at && **at == held->HeadHash;
  }
  // The checkpoint follows a successful commit; moved earlier, it could name a head that was never
  // stored.
  if (Status s = tx.Commit(); !s) return s;
  if (extends) keepCheckpoint({head->Length, head->HeadHash});
  return {};
}

// Sets the approvals a release needs, where 0 means that one officer is enough. The value is not
// stored, so a payment read from the database needs this call before it is answered or acted on.
void Book::applyRules(PaymentRecord& p) const {
  p.ApprovalsNeeded = NeedsSecondOfficer(four_eyes_, p.Amount) ? kFourEyesApprovals : 0;
}

Result<SubmitOutcome> Book::Submit(const OriginalMessage& original, const std::string& payload,
                                   std::vector<PaymentRecord> drafts) {
  // The turn is declared before the transaction and so destroyed after it: the transaction is over
  // before another thread can get the mutex.
  auto turn = takeWriteTurn();
  if (!turn) return turn.error();
  Database& db = *writer_;
  auto tx = Transaction::Begin(db, turn->Left);
  if (!tx) return tx.error();
  SubmitOutcome out;
  const std::string payload_hash = queue::GenerateSHA256(payload);
  const std::string content_hash = MessageContentHash(payload);
  auto known = messageByID(db, original.MsgID);
  if (!known) return known.error();
  // A conflict needs both hashes to differ. If the text differs but the content hash agrees, the
  // message counts as the one booked before and goes on to the duplicate branch.
  if (*known && (*known)->PayloadHash != payload_hash && (*known)->ContentHash != content_hash) {
    out.MsgIDConflict = true;
    out.Original = (*known)->Original;
    return out;
  }
  if (*known) {
    // A duplicate is answered with the payments as they stand now, including later actions and
    // fees, not as they were first booked.
    auto booked = paymentsOfMessage(db, original.MsgID);
    if (!booked) return booked.error();
    out.Duplicate = true;
    out.Original = (*known)->Original;
    out.Payments = std::move(*booked);
    for (auto& p : out.Payments) applyRules(p);
    return out;
  }

  const std::string received = now();
  auto msg = db.Prepare(
      "INSERT INTO messages (msg_id, received_at, payload, payload_hash, orgnl_cre_dt_tm, nb_of_txs, ctrl_sum, "
      "content_hash) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  if (!msg) return msg.error();
  msg->Bind(1, original.MsgID).Bind(2, received).Bind(3, payload).Bind(4, payload_hash);
  msg->Bind(5, original.CreDtTm).Bind(6, original.NbOfTxs).Bind(7, original.CtrlSum).Bind(8, content_hash);
  if (Status s = msg->Run(); !s) return s.error();
  // The message's own entry goes into the chain ahead of those of its payments.
  if (Status s = AppendAuditEntry(db, original.MsgID, kActionReceiveMessage, "RCVD", payload_hash); !s) {
    return s.error();
  }

  // One number is fetched for the whole message and the index is added to it: if it is 41, three
  // drafts become PMT-000041 to PMT-000043, at positions 0 to 2.
  auto seq = NextSeq(db, "payments");
  if (!seq) return seq.error();
  for (size_t i = 0; i < drafts.size(); ++i) {
    PaymentRecord& p = drafts[i];
    p.ID = numbered("PMT", *seq + static_cast<int64_t>(i));
    p.MsgID = original.MsgID;
    if (p.UETR.empty()) p.UETR = NewUETR();
    p.CreatedAt = p.UpdatedAt = received;
    // The status follows from the booking state, which the caller must have set in the draft.
    p.TxSts = TxStatusOfBook(p.Book);
    if (Status s = insertPayment(db, *seq + static_cast<int64_t>(i), static_cast<int64_t>(i), p); !s) {
      return s.error();
    }
    if (Status s = auditPayment(db, p.ID, {"", kActionBook, p.Book, payload_hash, "", "", ""}); !s) {
      return s.error();
    }
  }
  // The message, its payments and their audit entries are stored together here, or not at all.
  if (Status s = commit(**tx, db); !s) return s.error();
  out.Original = original;
  out.Payments = std::move(drafts);
  for (auto& p : out.Payments) applyRules(p);
  return out;
}

Result<std::vector<PaymentRecord>> Book::List(const ListQuery& query) {
  std::lock_guard lock(read_mu_);
  // The numbered parameters let a value bound once be used twice, as the test for an empty filter
  // and as the filter. The search text is stored by SearchTextOf and the query passes through
  // SearchKey, so the two have to normalize text in the same way.
  auto st = reader_->Prepare(std::string("SELECT ") + kPaymentColumns +
                             " FROM payments p WHERE (?1 = '' OR p.book = ?1) AND (?2 = '' OR "
                             "instr(p.search_text, ?2) > 0) ORDER BY p.seq DESC LIMIT ?3 OFFSET ?4");
  if (!st) return st.error();
  st->Bind(1, query.Book).Bind(2, SearchKey(query.Search));
  st->Bind(3, query.Limit).Bind(4, query.Offset);
  auto payments = readPayments(*reader_, *st);
  if (!payments) return payments.error();
  for (auto& p : *payments) applyRules(p);
  return payments;
}

Result<int64_t> Book::Count(const std::string& book) {
  std::lock_guard lock(read_mu_);
  auto st = reader_->Prepare("SELECT COUNT(*) FROM payments WHERE ?1 = '' OR book = ?1");
  if (!st) return st.error();
  st->Bind(1, book);
  auto row = st->Step();
  if (!row) return row.error();
  // COUNT gives one row even for an empty table, so the step's result is checked for an error but
  // not for a missing row.
  return st->Int(0);
}

Result<std::optional<PaymentReport>> Book::Report(const std::string& ref) {
  std::lock_guard lock(read_mu_);
  auto payment = paymentByRef(*reader_, ref);
  if (!payment) return payment.error();
  if (!*payment) return std::optional<PaymentReport>();
  auto message = messageByID(*reader_, (*payment)->MsgID);
  if (!message) return message.error();
  // An unknown reference gives an empty answer, but a payment whose message is not there means the
  // book is inconsistent, so that is an error.
  if (!*message) return Error{"book: message of payment " + ref + " is missing"};
  applyRules(**payment);
  return std::optional<PaymentReport>(PaymentReport{(*message)->Original, std::move(**payment)});
}

Result<std::optional<std::string>> Book::Payload(const std::string& ref) {
  std::lock_guard lock(read_mu_);
  auto st = reader_->Prepare("SELECT m.payload FROM payments p JOIN messages m ON m.msg_id = p.msg_id WHERE p.ref = ?");
  if (!st) return st.error();
  st->Bind(1, ref);
  auto row = st->Step();
  if (!row) return row.error();
  if (!*row) return std::optional<std::string>();
  return std::optional<std::string>(st->Text(0));
}

// The answer has three forms: an error if the check could not be made, a text if the payment must
// not go on, and an empty optional if nothing stands against it. A break the verifier already
// knows of comes first, then the payment's latest seal is compared.
Result<std::optional<std::string>> Book::sealRefusal(Database& db, const std::string& ref) {
  if (auto why = audit_verifier_.BreakBlocking(ref)) return std::optional<std::string>(*why);
  auto entry = LatestSealOf(db, ref);
  if (!entry) return entry.error();
  auto seal = PaymentSeal(db, ref);
  if (!seal) return seal.error();
  if (!*entry) return std::optional<std::string>("payment " + ref + " has no audit entry: it was added outside the service");
  // The first test recomputes the entry's hash and so notices a changed entry; the second compares
  // the sealed record with the payment as it stands and so notices a changed payment.
  if (EntryHashOf(**entry) != (*entry)->EntryHash || (*entry)->RecordHash != *seal) {
    return std::optional<std::string>("payment " + ref + " differs from its record as audit entry " +
                                      std::to_string((*entry)->Index) +
                                      " sealed it: it was changed outside the service");
  }
  return std::optional<std::string>();
}

// Checks an officer's action against the payment's state, seal and approvals, then writes the new
// state, the audit entry and any fee in one transaction. Refusals are ordinary outcomes with a
// Refusal set, 404 for an unknown payment and 409 otherwise; errors are kept for failures of the
// book itself.
Result<ActionOutcome> Book::Act(const std::string& ref, const ActionRequest& action) {
  auto turn = takeWriteTurn();
  if (!turn) return turn.error();
  Database& db = *writer_;
  auto tx = Transaction::Begin(db, turn->Left);
  if (!tx) return tx.error();
  ActionOutcome out;
  auto found = paymentByRef(db, ref);
  if (!found) return found.error();
  if (!*found) {
    out.Refused = Refusal{404, "payment " + ref + " not found"};
    return out;
  }
  PaymentRecord& p = **found;
  applyRules(p);
  // This moves the payment out of p, so a call must be followed by a return at once.
  auto refuse = [&](std::string why) {
    out.Refused = Refusal{409, std::move(why)};
    out.Payment = std::move(p);
    return out;
  };
  if (auto why = RefusalOf(action.Kind, p.Book, ref)) return refuse(*why);
  const bool release = action.Kind == ActionKind::kRelease;
  if (release || action.Kind == ActionKind::kSettle) {
    auto why = sealRefusal(db, ref);
    if (!why) return why.error();
    if (*why) return refuse("payment " + ref + " cannot be " + (release ? "released" : "settled") + ": " + **why);
  }
  std::vector<std::string> approvals = p.Approvals;
  bool approval_only = false;
  if (release && p.ApprovalsNeeded > 0) {
    // Officers are told apart by the exact name, so the same name cannot count twice toward a
    // release.
    if (std::find(approvals.begin(), approvals.end(), action.Officer) != approvals.end()) {
      return refuse("a second, different officer must approve this release");
    }
    approvals.push_back(action.Officer);
    // The officer acting now is already counted. If two are needed, the first release gives 1 < 2
    // and is recorded as an approval; a second officer makes it 2 and the release goes through.
    approval_only = static_cast<int64_t>(approvals.size()) < p.ApprovalsNeeded;
  }
  // Approvals count toward one release: a payment held, reviewed or
  // rejected starts again.
  if (!release && action.Kind != ActionKind::kSettle) approvals.clear();
  // An approval leaves the payment in Ready and is audited under its own action, so the trail
  // tells it apart from the release.
  const Transition t = approval_only ? Transition{kBookReady, kActionApproveRelease} : TransitionOf(action);
  auto message = messageByID(db, p.MsgID);
  if (!message) return message.error();
  const std::string payload_hash = *message ? (*message)->PayloadHash : std::string();

  // The old state in the WHERE clause is a guard: the row is changed only if the payment is still
  // in the state the checks above were made on. Otherwise no row matches and the action fails
  // below.
  auto update = db.Prepare(
      "UPDATE payments SET book = ?, tx_sts = ?, reason_code = ?, reason_text = ?, note = ?, approvals = ?, "
      "updated_at = ? WHERE ref = ? AND book = ?");
  if (!update) return update.error();
  const bool reject = action.Kind == ActionKind::kReject;
  // Release and settle leave the payment's note alone, while the other actions replace it, even
  // with an empty one. The officer's note goes into the audit entry in either case.
  const bool keeps_note = release || action.Kind == ActionKind::kSettle;
  update->Bind(1, t.To).Bind(2, TxStatusOfBook(t.To)).Bind(3, reject ? action.ReasonCode : p.StsRsn);
  update->Bind(4, reject ? action.ReasonName : p.ReasonName).Bind(5, keeps_note ? p.Note : action.Note);
  update->Bind(6, support::Join(approvals, "\n")).Bind(7, now()).Bind(8, ref).Bind(9, p.Book);
  if (Status s = update->Run(); !s) return s.error();
  if (update->Changes() != 1) return Error{"book: payment " + ref + " changed during the action"};
  if (Status s = auditPayment(db, ref, {"", t.Action, t.To, payload_hash, "", action.Officer, action.Note}); !s) {
    return s.error();
  }
  // The fee falls due on the release that takes effect, not on an approval before it, and a tariff
  // without a matching fee posts nothing. It comes after the release's audit entry, so the chain
  // shows the release first.
  if (release && !approval_only) {
    if (auto fee = FeeFor(tariff_, p.Rail, p.Amount.CCY)) {
      if (Status s = bookFee(db, p, *fee, payload_hash); !s) return s.error();
    }
  }
  if (Status s = commit(**tx, db); !s) return s.error();
  if (approval_only) out.Pending = Approvals{static_cast<int64_t>(approvals.size()), p.ApprovalsNeeded, approvals};
  // The payment is read again because p dates from before the update and lacks the new state and
  // the fee just posted.
  auto after = paymentByRef(db, ref);
  if (!after) return after.error();
  out.Payment = std::move(**after);
  applyRules(out.Payment);
  return out;
}

Result<std::vector<ChargeRecord>> Book::Charges() {
  std::lock_guard lock(read_mu_);
  auto st = reader_->Prepare(
      "SELECT id, kind, msg_id, uetr, payment_ref, amount, ccy, description, received_at FROM charges ORDER BY seq");
  if (!st) return st.error();
  std::vector<ChargeRecord> out;
  Status s = ForEachRow(*st, [&](const Statement& r) {
    // The fields are filled by position, so the order of the selected columns has to match the
    // order of ChargeRecord's members.
    out.push_back({r.Text(0), r.Text(1), r.Text(2), r.Text(3), r.Text(4), r.Text(5), r.Text(6), r.Text(7), r.Text(8)});
  });
  if (!s) return s.error();
  auto bank = BankChargeRecords(*reader_);
  if (!bank) return bank.error();
  out.insert(out.end(), std::make_move_iterator(bank->begin()), std::make_move_iterator(bank->end()));
  return out;
}

Result<BankSyncCounts> Book::RecordBankSync(const BankSync& sync) {
  auto turn = takeWriteTurn();
  if (!turn) return turn.error();
  auto tx = Transaction::Begin(*writer_, turn->Left);
  if (!tx) return tx.error();
  // StoreBankSync relies on this transaction: if it fails halfway, the rows it has added are not
  // committed.
  auto counts = StoreBankSync(*writer_, sync, now());
  if (!counts) return counts.error();
  if (Status s = commit(**tx, *writer_); !s) return s.error();
  return counts;
}

Result<ChainReport> Book::VerifyAudit(bool full) {
  std::lock_guard lock(read_mu_);
  auto report = audit_verifier_.Check(*reader_, full, currentCheckpoint());
  // A partial check leaves the checkpoint alone. A commit may have moved it further while the
  // check was running; keepCheckpoint then ignores the shorter length reported here.
  if (report && full && report->Valid) keepCheckpoint({report->Length, report->HeadHash});
  return report;
}

Result<std::vector<AuditEntry>> Book::RecentAudit(int64_t limit) {
  std::lock_guard lock(read_mu_);
  return RecentAuditEntries(*reader_, limit);
}

}  // namespace vel::officer
