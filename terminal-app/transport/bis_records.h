// The bank gateway's BIS v1 REST records as they travel on the wire: the
// movement list with the bank's own movement record, single transfer orders
// and the answer to their import.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/account.h"
#include "support/json.h"

namespace vel::bank {

struct BISCustomerAccountInfoREST {
  std::string AccountName;
  std::string AccountIban;
};
// Each entry pairs a quoted wire name with the member that holds it. A member can be renamed
// without touching the JSON, but the quoted name has to stay what the gateway uses.
VEL_JSON_RECORD(BISCustomerAccountInfoREST, VEL_FIELD("accountName", AccountName),
                VEL_FIELD("accountIban", AccountIban))

struct BISPartnerAccountInfoREST {
  std::string AccountIban;
  std::string BankCode;
  std::string BankName;
  std::string TreasuryCode;
  std::string PartnerName;
  json::Node DocTypeID;  // any JSON value; read, never carried over
  std::string PersonalNumber;
  std::string DocumentNumber;
  std::string TaxCode;
};
VEL_JSON_RECORD(BISPartnerAccountInfoREST, VEL_FIELD("accountIban", AccountIban), VEL_FIELD("bankCode", BankCode),
                VEL_FIELD("bankName", BankName), VEL_FIELD("treasuryCode", TreasuryCode),
                VEL_FIELD("partnerName", PartnerName), VEL_FIELD("docTypeId", DocTypeID),
                VEL_FIELD("personalNumber", PersonalNumber), VEL_FIELD("documentNumber", DocumentNumber),
                VEL_FIELD("taxCode", TaxCode))

// The bank's movement record. Texts the bank may leave out or send as null
// read as empty.
struct BISMovementREST {
  std::string MovementID;
  std::string ID;
  std::string PaymentID;
  // Copied exactly as received, unlike PaymentID, which is trimmed.
  std::string ExternalPaymentID;
  // Copied with whatever sign the bank sent; the direction is worked out separately from IsDebit
  // and ActionType.
  double Amount = 0;
  std::string Currency;
  // Preferred over Description for the program's single description text; Description is used when
  // this one is blank.
  std::string Purpose;
  std::string Description;
  // Either this flag or an ActionType of "Debit" in any letter case marks a debit. With false and
  // an empty ActionType the movement counts as a credit.
  bool IsDebit = false;
  std::string ActionType;
  BISCustomerAccountInfoREST CustomerAccountInfo;
  std::string DocumentDate;
  // Not carried into the program's record, and neither are AdditionalInformation,
  // IntermediaryBankName, TransactionReference, ChargeDetail and TransactionType.
  std::string ExchangeRate;
  std::string AdditionalInformation;
  std::string OpCode;
  BISPartnerAccountInfoREST PartnerAccountInfo;
  std::string IntermediaryBankCode;
  std::string IntermediaryBankName;
  int64_t StatusCode = 0;
  std::string Date;
  std::string ValueDate;
  // A number on the wire but text in the program's record, so the default 0 arrives there as "0",
  // not as an empty string.
  int64_t ParentExternalPaymentID = 0;
  std::string TransactionReference;
  std::string AdditionalDescription;
  std::string DocumentNumber;
  std::string ChargeDetail;
  std::string TaxpayerCode;
  std::string TaxpayerName;
  int64_t TransactionType = 0;

  // The program's movement record made from the bank's (never fails).
  domain::AccountMovement ToDomainMovement() const;
};
VEL_JSON_RECORD(BISMovementREST, VEL_FIELD("movementId", MovementID), VEL_FIELD("id", ID),
                VEL_FIELD("paymentId", PaymentID), VEL_FIELD("externalPaymentId", ExternalPaymentID),
                VEL_FIELD("amount", Amount), VEL_FIELD("currency", Currency), VEL_FIELD("purpose", Purpose),
                VEL_FIELD("description", Description), VEL_FIELD("isDebit", IsDebit),
                VEL_FIELD("actionType", ActionType), VEL_FIELD("customerAccountInfo", CustomerAccountInfo),
                VEL_FIELD("documentDate", DocumentDate), VEL_FIELD("exchangeRate", ExchangeRate),
                VEL_FIELD("additionalInformation", AdditionalInformation), VEL_FIELD("opCode", OpCode),
                VEL_FIELD("partnerAccountInfo", PartnerAccountInfo),
                VEL_FIELD("intermediaryBankCode", IntermediaryBankCode),
                VEL_FIELD("intermediaryBankName", IntermediaryBankName), VEL_FIELD("statusCode", StatusCode),
                VEL_FIELD("date", Date), VEL_FIELD("valueDate", ValueDate),
                VEL_FIELD("parentExternalPaymentId", ParentExternalPaymentID),
                VEL_FIELD("transactionReference", TransactionReference),
                VEL_FIELD("additionalDescription", AdditionalDescription),
                VEL_FIELD("documentNumber", DocumentNumber), VEL_FIELD("chargeDetail", ChargeDetail),
                VEL_FIELD("taxpayerCode", TaxpayerCode), VEL_FIELD("taxpayerName", TaxpayerName),
                VEL_FIELD("transactionType", TransactionType))

struct BISMovementsResponseREST {
  // Taken from the wire as it stands. Nothing in this record ties it to the length of
  // Transactions, so loops should go by the vector.
  int64_t Total = 0;
  std::vector<BISMovementREST> Transactions;
};
VEL_JSON_RECORD(BISMovementsResponseREST, VEL_FIELD("total", Total), VEL_FIELD("transactions", Transactions))

struct BISSingleTransferAccountREST {
  std::string AccountNumber;
  std::string AccountCurrencyCode;
};
VEL_JSON_RECORD(BISSingleTransferAccountREST, VEL_FIELD("accountNumber", AccountNumber),
                VEL_FIELD_OMIT("accountCurrencyCode", AccountCurrencyCode))

// One transfer order of the import; members are written in this order and
// empty optional ones are left out.
struct BISSingleTransferOrderREST {
  std::string TransferType;
  std::string TransferExternalID;
  int64_t DocumentNumber = 0;
  // Written even when 0. It is the one member an order shares with the entries of the answer's
  // Succeeded and Failed lists, so positions must be distinct within an import for each outcome to
  // be matched to its order.
  int64_t Position = 0;
  BISSingleTransferAccountREST DebitAccount;
  // Optional, so that an order without a credit account differs from one whose account number is
  // empty. The debit side has no such choice and is written in every order.
  std::optional<BISSingleTransferAccountREST> CreditAccount;
  domain::MovementAmount Amount;
  std::string Description;
  std::string AdditionalDescription;
  std::string BeneficiaryName;
  std::string BeneficiaryTaxCode;
  std::string BeneficiaryAddress;
  std::string BeneficiaryBankCode;
  std::string BeneficiaryBankName;
  std::string IntermediaryBankCode;
  std::string IntermediaryBankName;
  std::string ChargeDetails;
  std::string TaxpayerCode;
  std::string TaxpayerName;
  std::string TreasuryCode;
};
// VEL_FIELD entries are written whatever they hold, VEL_FIELD_OMIT entries only when they are not
// empty. Swapping one for the other changes the JSON the gateway receives: without a TaxpayerCode,
// for instance, the taxpayerCode key is absent rather than "".
VEL_JSON_RECORD(BISSingleTransferOrderREST, VEL_FIELD("transferType", TransferType),
                VEL_FIELD_OMIT("transferExternalId", TransferExternalID),
                VEL_FIELD_OMIT("documentNumber", DocumentNumber), VEL_FIELD("position", Position),
                VEL_FIELD("debitAccount", DebitAccount), VEL_FIELD_OMIT("creditAccount", CreditAccount),
                VEL_FIELD("amount", Amount), VEL_FIELD_OMIT("description", Description),
                VEL_FIELD_OMIT("additionalDescription", AdditionalDescription),
                VEL_FIELD_OMIT("beneficiaryName", BeneficiaryName),
                VEL_FIELD_OMIT("beneficiaryTaxCode", BeneficiaryTaxCode),
                VEL_FIELD_OMIT("beneficiaryAddress", BeneficiaryAddress),
                VEL_FIELD_OMIT("beneficiaryBankCode", BeneficiaryBankCode),
                VEL_FIELD_OMIT("beneficiaryBankName", BeneficiaryBankName),
                VEL_FIELD_OMIT("intermediaryBankCode", IntermediaryBankCode),
                VEL_FIELD_OMIT("intermediaryBankName", IntermediaryBankName),
                VEL_FIELD_OMIT("chargeDetails", ChargeDetails), VEL_FIELD_OMIT("taxpayerCode", TaxpayerCode),
                VEL_FIELD_OMIT("taxpayerName", TaxpayerName), VEL_FIELD_OMIT("treasuryCode", TreasuryCode))

struct BISSingleTransferSucceededREST {
  int64_t Position = 0;
  int64_t TransferID = 0;
};
VEL_JSON_RECORD(BISSingleTransferSucceededREST, VEL_FIELD("position", Position), VEL_FIELD("transferId", TransferID))

struct BISSingleTransferFailedREST {
  int64_t Position = 0;
  std::string Code;
  std::string Message;
};
VEL_JSON_RECORD(BISSingleTransferFailedREST, VEL_FIELD("position", Position), VEL_FIELD("code", Code),
                VEL_FIELD("message", Message))

// The import's answer; StatusCode is the HTTP status the gateway gave.
struct BISSingleTransferResponseREST {
  int64_t StatusCode = 0;
  // The outcomes come in two separate lists, so one answer can hold both kinds and a caller has to
  // look at both.
  std::vector<BISSingleTransferSucceededREST> Succeeded;
  std::vector<BISSingleTransferFailedREST> Failed;
};
// The status key is spelled with an underscore, unlike the camel-case names of the other records
// here.
VEL_JSON_RECORD(BISSingleTransferResponseREST, VEL_FIELD("status_code", StatusCode),
                VEL_FIELD("succeeded", Succeeded), VEL_FIELD("failed", Failed))

}  // namespace vel::bank
