/*
 * Turns each received payment into a book record and adds the validation engine's verdict.
 * DraftPayments fills the record through recordOf, runs the engine on a separate copy of the
 * instruction, then stores the signal, the findings and the booking state that follows from them.
 * Records come out in message order, one per payment, and nothing is saved here.
 */
#include "messages/payment_drafts.h"

#include "validator/engine.h"

namespace vel::officer {

namespace {

RecordParty partyRecord(const domain::Party& p) {
  RecordParty r;
  r.Name = p.Name;
  r.OrgID = p.TaxID;
  r.Account = p.Account;
  r.Address = {p.Address.StreetName, p.Address.Building, p.Address.PostCode, p.Address.TownName, p.Address.Country};
  return r;
}

PaymentRecord recordOf(const ReceivedPayment& received, bool batch) {
  const domain::PaymentInstruction& p = received.Instruction;
  PaymentRecord r;
  r.MsgID = p.MessageID;
  r.PmtInfID = received.PmtInfID;
  // Set only when the message has more than one payment; a single payment keeps an empty BatchID.
  if (batch) r.BatchID = received.PmtInfID;
  r.InstrID = p.InstructionID;
  r.EndToEndID = p.EndToEndID;
  r.UETR = p.UETR;
  r.ExecutionDate = p.ExecutionDate;
  r.Rail = p.Rail;
  r.SettlementMethod = p.Rail == domain::kRailATS ? "CLRG" : "INDA";
  r.ChargeBearer = p.ChargeBearer;
  r.Debtor = partyRecord(p.Debtor);
  r.Creditor = partyRecord(p.Creditor);
  r.DebtorAgent = {p.DebtorAgent.BIC, p.DebtorAgent.Name};
  r.CreditorAgent = {p.CreditorAgent.BIC, p.CreditorAgent.Name};
  // Keeps the amount both in minor units and as the text the message used.
  r.Amount = {p.Amount.Minor, p.Amount.Currency, received.AmountText};
  r.PurposeCode = p.Registers.PurposeCode;
  r.CategoryPurpose = p.Registers.CategoryPurpose;
  r.Remittance = p.RawRemittance;
  if (p.UltimateDebtor) {
    r.UltmtDebtorName = p.UltimateDebtor->Name;
    r.UltmtDebtorOrgID = p.UltimateDebtor->TaxID;
  }
  return r;
}

}  // namespace

std::vector<PaymentRecord> DraftPayments(const ReceivedMessage& message) {
  std::vector<PaymentRecord> out;
  out.reserve(message.Payments.size());
  const bool batch = message.Payments.size() > 1;
  for (const ReceivedPayment& received : message.Payments) {
    PaymentRecord r = recordOf(received, batch);
    // The engine takes a pointer and may change what it is given, so it gets its own copy and the
    // received message stays as it was.
    domain::PaymentInstruction checked = received.Instruction;
    const domain::ValidationSummary summary = validator::ProcessAndValidate(&checked);
    r.Signal = summary.Signal;
    for (const auto& f : summary.Findings) r.Findings.push_back({f.RuleID, f.Severity, f.FieldPath, f.Message});
    // Only blocking findings cause a hold; others are stored with a payment that is still Ready.
    r.Book = summary.BlockCount == 0 ? kBookReady : kBookHold;
    // Derived from r.Book, so the state has to be set first for the two to agree.
    r.TxSts = TxStatusOfBook(r.Book);
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace vel::officer
