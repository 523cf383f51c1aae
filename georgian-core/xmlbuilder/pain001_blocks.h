// The parts of a pain.001.001.09 message, written the same way whether the
// message carries one payment or a batch: the document frame, the group
// header, the head of a payment information block and one credit transfer
// transaction. Internal to the message builders.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "domain/model.h"
#include "support/timestamp.h"
#include "xmlbuilder/xml_lines.h"

namespace vel::xmlbuilder {

inline constexpr int kPain001IndentWidth = 2;

// Outside domestic GEL a payment's names travel in Latin letters.
bool latinNames(const domain::PaymentInstruction& p);

// YYYY-MM-DDThh:mm:ssZ from the time's own clock fields, no fraction.
std::string creationStamp(const support::Timestamp& t);

// The requested execution date: the payment's, else the creation date.
std::string executionDate(const domain::PaymentInstruction& p, const support::Timestamp& created);

// The charge bearer as written: the payment's, else SHAR.
std::string_view chargeBearer(const domain::PaymentInstruction& p);

// The declaration, the Document start tag and CstmrCdtTrfInitn; and their
// closing tags.
void openPain001Document(XMLLines& x);
void closePain001Document(XMLLines& x);

// GrpHdr; the initiating party is the debtor of `initiator`.
void renderGroupHeader(XMLLines& x, std::string_view message_id, const support::Timestamp& created,
                       std::string_view transactions, std::string_view control_sum,
                       const domain::PaymentInstruction& initiator, bool latin);

struct PaymentInfoHead {
  std::string_view Id;
  std::string_view Transactions;
  std::string_view ControlSum;
  std::string_view ExecutionDate;
  // The payment type is written here when it holds for every transaction.
  bool WithPaymentType = true;
  // The debtor account's currency, left out when absent.
  std::optional<std::string_view> AccountCurrency;
};

// The elements of a PmtInf block before its transactions, with the
// debtor side (name, address, identification, account, agent) and the
// payment type taken from `debtor_side`.
void renderPaymentInfoHead(XMLLines& x, const PaymentInfoHead& head, const domain::PaymentInstruction& debtor_side,
                           bool latin);

// One CdtTrfTxInf, with its own payment type when with_payment_type.
void renderTransaction(XMLLines& x, const domain::PaymentInstruction& p, bool with_payment_type);

// The payment type fields that PmtTpInf carries, to tell whether payments
// can share one.
std::string paymentTypeKey(const domain::PaymentInstruction& p);

}  // namespace vel::xmlbuilder
