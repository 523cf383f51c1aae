// The bank's account records (movements, balances, statements, paging) with
// the bank's camel-case JSON keys, and the movement status labels.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/json.h"

namespace vel::domain {

// An amount with its currency. Reads either a bare number (which sets only
// Amount) or an object with "amount" and "currency"; always writes the object.
struct MovementAmount {
  // A double, not the integer minor units that Money holds, so a fraction such as 0.10 is only
  // approximate.
  double Amount = 0;
  // A bare number leaves this unchanged, so a freshly made record then has an amount with an empty
  // currency.
  std::string Currency;
};
// This table serves the object shape. The DecodeJSON declared next takes over reading so that a
// bare number is accepted too, and goes back to the table through json::decodeRecord.
VEL_JSON_RECORD(MovementAmount, VEL_FIELD("amount", Amount), VEL_FIELD("currency", Currency))
void DecodeJSON(const json::Node& n, MovementAmount& out, json::DecodeState& st);

// One movement seen from the account's own side: DebitCredit gives its direction and the Partner
// members describe the other party. Dates and identifiers are plain text, so nothing here checks
// their form.
struct AccountMovement {
  std::string MovementID;
  std::string ExternalPaymentID;
  // A record that never sets this counts as a debit.
  int64_t DebitCredit = 0;  // 0 debit, 1 credit
  std::string ValueDate;
  std::string Description;
  std::string AdditionalDescription;
  MovementAmount Amount;
  std::string AccountNumber;
  std::string AccountName;
  std::string DocumentDate;
  std::string DocumentNumber;
  std::string PartnerAccountNumber;
  std::string PartnerName;
  std::string PartnerTaxCode;
  std::string PartnerBankCode;
  std::string PartnerBank;
  std::string TaxpayerCode;
  std::string TaxpayerName;
  std::string OperationCode;
  std::string PartnerPersonalNumber;
  // MovementStatusLabels is keyed by this code but has gaps, so a lookup must allow for a code
  // without a label. The starting 0 is itself a real status, "Send (0)".
  int64_t StatusCode = 0;
  // Not optional, so 0 stands both for a real zero and for no value at all.
  int64_t TransactionType = 0;
  // Optional, so that a missing figure stays distinct from zero; the same goes for ExchangeRate.
  std::optional<MovementAmount> AmountInGel;
  std::optional<double> ExchangeRate;
  std::string TreasuryCode;
  std::string OpCode;
  std::string PaymentID;
  std::string ParentID;
  std::string LastMovementTimestamp;
  // The JSON key of this member and of the next ends in BankName, while IntermediaryBankBIC
  // travels as intermediaryBankCode, so keys cannot be worked out from member names.
  std::string SenderCorrespondent;
  std::string ReceiverCorrespondent;
  std::string IntermediaryBankBIC;

  // "CREDIT (1)" when DebitCredit is 1, otherwise "DEBIT (0)".
  std::string DirectionLabel() const;
  // True exactly when StatusCode is 3 (Authorized).
  bool IsAuthorized() const { return StatusCode == 3; }
};
// The quoted keys are the bank's spelling. A member may be renamed freely, but changing a key
// breaks the exchange, and a new member needs its own entry here to take part in it.
VEL_JSON_RECORD(AccountMovement, VEL_FIELD("movementId", MovementID),
                VEL_FIELD_OMIT("externalPaymentId", ExternalPaymentID), VEL_FIELD("debitCredit", DebitCredit),
                VEL_FIELD("valueDate", ValueDate), VEL_FIELD("description", Description),
                VEL_FIELD_OMIT("additionalDescription", AdditionalDescription), VEL_FIELD("amount", Amount),
                VEL_FIELD("accountNumber", AccountNumber), VEL_FIELD_OMIT("accountName", AccountName),
                VEL_FIELD_OMIT("documentDate", DocumentDate), VEL_FIELD_OMIT("documentNumber", DocumentNumber),
                VEL_FIELD_OMIT("partnerAccountNumber", PartnerAccountNumber),
                VEL_FIELD_OMIT("partnerName", PartnerName), VEL_FIELD_OMIT("partnerTaxCode", PartnerTaxCode),
                VEL_FIELD_OMIT("partnerBankCode", PartnerBankCode), VEL_FIELD_OMIT("partnerBank", PartnerBank),
                VEL_FIELD_OMIT("taxpayerCode", TaxpayerCode), VEL_FIELD_OMIT("taxpayerName", TaxpayerName),
                VEL_FIELD_OMIT("operationCode", OperationCode),
                VEL_FIELD_OMIT("partnerPersonalNumber", PartnerPersonalNumber), VEL_FIELD("statusCode", StatusCode),
                VEL_FIELD_OMIT("transactionType", TransactionType), VEL_FIELD_OMIT("amountInGel", AmountInGel),
                VEL_FIELD_OMIT("exchangeRate", ExchangeRate), VEL_FIELD_OMIT("treasuryCode", TreasuryCode),
                VEL_FIELD_OMIT("opCode", OpCode), VEL_FIELD_OMIT("paymentId", PaymentID),
                VEL_FIELD_OMIT("parentId", ParentID), VEL_FIELD_OMIT("lastMovementTimestamp", LastMovementTimestamp),
                VEL_FIELD_OMIT("senderCorrespondentBankName", SenderCorrespondent),
                VEL_FIELD_OMIT("receiverCorrespondentBankName", ReceiverCorrespondent),
                VEL_FIELD_OMIT("intermediaryBankCode", IntermediaryBankBIC))

struct AccountBalance {
  std::string AccountNumber;
  std::string Currency;
  double CurrentBalance = 0;
  double AvailableBalance = 0;
  // Empty means that no figure was given, which is not the same as a blocked amount of 0;
  // OverdraftLimit follows the same rule.
  std::optional<double> BlockedAmount;
  std::optional<double> OverdraftLimit;
};
VEL_JSON_RECORD(AccountBalance, VEL_FIELD_OMIT("accountNumber", AccountNumber), VEL_FIELD_OMIT("currency", Currency),
                VEL_FIELD("currentBalance", CurrentBalance), VEL_FIELD("availableBalance", AvailableBalance),
                VEL_FIELD_OMIT("blockedAmount", BlockedAmount), VEL_FIELD_OMIT("overdraftLimit", OverdraftLimit))

struct AccountStatement {
  // Balances and turnovers come in pairs, a plain member and its Equiv twin. The record stores all
  // of them as given and derives none, so nothing here ensures that opening plus credits minus
  // debits equals closing.
  double OpeningBalance = 0;
  double ClosingBalance = 0;
  double OpeningBalanceEquiv = 0;
  double ClosingBalanceEquiv = 0;
  double CreditSum = 0;
  double DebitSum = 0;
  double CreditSumEquiv = 0;
  double DebitSumEquiv = 0;
  std::string StatementDate;
  std::string LastMovementDocument;
};
VEL_JSON_RECORD(AccountStatement, VEL_FIELD("openingBalance", OpeningBalance),
                VEL_FIELD("closingBalance", ClosingBalance), VEL_FIELD("openingBalanceEquiv", OpeningBalanceEquiv),
                VEL_FIELD("closingBalanceEquiv", ClosingBalanceEquiv), VEL_FIELD("creditSum", CreditSum),
                VEL_FIELD("debitSum", DebitSum), VEL_FIELD("creditSumEquiv", CreditSumEquiv),
                VEL_FIELD("debitSumEquiv", DebitSumEquiv), VEL_FIELD_OMIT("statementDate", StatementDate),
                VEL_FIELD_OMIT("lastMovementDocument", LastMovementDocument))

struct Pager {
  // Zero is only the starting value of both members; no default page size is applied here.
  int64_t PageIndex = 0;
  int64_t PageSize = 0;
};
VEL_JSON_RECORD(Pager, VEL_FIELD("pageIndex", PageIndex), VEL_FIELD("pageSize", PageSize))

// The account-movement filter, passed by value to the filter check, the SOAP
// query and the REST query.
struct MovementFilter {
  // Unlike its neighbours this record has no field table, so a new member reaches a query only
  // where code names it.
  std::string LastMovementTimestamp;
  std::string MovementID;
  std::string AccountNumber;
  std::string AccountCurrencyCode;
  std::string PeriodFrom;
  std::string PeriodTo;
  // The type needs its full name because the member is also called Pager. Empty means that no
  // paging was asked for, unlike a Pager holding zeros.
  std::optional<::vel::domain::Pager> Pager;
};

struct MovementValidationReport {
  std::string MovementID;
  // Starts false, so a report that nobody completes does not pass as valid.
  bool Valid = false;
  // A flag of its own: nothing in this record ties it to Valid.
  bool IsAuthorized = false;
  std::string StatusLabel;
  std::string Direction;
  // False can mean a failed check or one that was never made, since both IBAN flags start that
  // way.
  bool AccountIBANValid = false;
  bool PartnerIBANValid = false;
  std::vector<std::string> Errors;
  std::vector<std::string> Warnings;
};
// Keys are in snake case here, unlike the camel-case keys of the bank's own records above.
VEL_JSON_RECORD(MovementValidationReport, VEL_FIELD("movement_id", MovementID), VEL_FIELD("valid", Valid),
                VEL_FIELD("is_authorized", IsAuthorized), VEL_FIELD("status_label", StatusLabel),
                VEL_FIELD("direction", Direction), VEL_FIELD("account_iban_valid", AccountIBANValid),
                VEL_FIELD("partner_iban_valid", PartnerIBANValid), VEL_FIELD_OMIT("errors", Errors),
                VEL_FIELD_OMIT("warnings", Warnings))

// The bank's movement status codes and their display labels (codes 10 and
// 14 to 24 have none).
const std::map<int64_t, std::string>& MovementStatusLabels();

}  // namespace vel::domain
