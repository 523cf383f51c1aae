// The bank's movement record turned into the program's AccountMovement.
#include "support/goformat.h"
#include "support/strings.h"
#include "transport/bis_records.h"

namespace vel::bank {

namespace {

std::string trimmed(const std::string& s) { return std::string(support::TrimSpace(s)); }

// Blanks alone count as empty: "  " and " 77 " give "77". The result is empty when both are blank.
std::string firstNonEmpty(const std::string& a, const std::string& b) {
  std::string t = trimmed(a);
  return t.empty() ? trimmed(b) : t;
}

}  // namespace

domain::AccountMovement BISMovementREST::ToDomainMovement() const {
  domain::AccountMovement m;
  m.MovementID = firstNonEmpty(MovementID, ID);
  // This and DocumentDate are copied without trimming.
  m.ExternalPaymentID = ExternalPaymentID;
  // 0 stands for a debit and 1 for a credit. An isDebit of false with actionType "DEBIT" still
  // gives 0.
  m.DebitCredit = IsDebit || support::EqualFold(ActionType, "Debit") ? 0 : 1;
  // The bank's date wins even though the target is called ValueDate; its valueDate only fills in
  // when date is blank.
  m.ValueDate = firstNonEmpty(Date, ValueDate);
  m.Description = firstNonEmpty(Purpose, Description);
  m.AdditionalDescription = trimmed(AdditionalDescription);
  m.Amount.Amount = Amount;
  m.Amount.Currency = trimmed(Currency);
  // A movement without a currency is taken to be in GEL, so the program's record never has an
  // empty one.
  if (m.Amount.Currency.empty()) m.Amount.Currency = "GEL";
  m.AccountNumber = trimmed(CustomerAccountInfo.AccountIban);
  m.AccountName = trimmed(CustomerAccountInfo.AccountName);
  m.DocumentDate = DocumentDate;
  m.DocumentNumber = trimmed(DocumentNumber);
  m.PartnerAccountNumber = trimmed(PartnerAccountInfo.AccountIban);
  m.PartnerName = trimmed(PartnerAccountInfo.PartnerName);
  m.PartnerTaxCode = trimmed(PartnerAccountInfo.TaxCode);
  m.PartnerBankCode = trimmed(PartnerAccountInfo.BankCode);
  m.PartnerBank = trimmed(PartnerAccountInfo.BankName);
  m.TaxpayerCode = trimmed(TaxpayerCode);
  m.TaxpayerName = trimmed(TaxpayerName);
  m.OperationCode = trimmed(OpCode);
  m.PartnerPersonalNumber = trimmed(PartnerAccountInfo.PersonalNumber);
  // The bank's accepted and in-process states both read as processing;
  // everything else, 0 included, as authorized.
  m.StatusCode = StatusCode == 1 || StatusCode == 2 ? 2 : 3;
  m.TreasuryCode = trimmed(PartnerAccountInfo.TreasuryCode);
  // Repeats the trimmed code under a second name, so it has to come after OperationCode is set.
  m.OpCode = m.OperationCode;
  m.PaymentID = trimmed(PaymentID);
  m.ParentID = support::Itoa(ParentExternalPaymentID);
  m.IntermediaryBankBIC = trimmed(IntermediaryBankCode);
  return m;
}

}  // namespace vel::bank
