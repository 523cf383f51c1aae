// The customer payment status report, pain.002.001.10, that answers a
// received pain.001.001.09 message: one report for the payments given, each
// with its transaction status, the reason of a hold or a rejection, the fee
// booked on it and, once released, its UETR.
#pragma once

#include <string>
#include <vector>

#include "book/payment_record.h"
#include "support/timestamp.h"

namespace vel::officer {

// The group header of the message that the report answers.
struct OriginalMessage {
  std::string MsgID;
  std::string CreDtTm;
  std::string NbOfTxs;
  std::string CtrlSum;
};

// `report_id` becomes the report's MsgId; `whole_message`: the payments are
// all those of the message, so the report carries the group status.
std::string BuildPain002V10(const std::string& report_id, const OriginalMessage& original,
                            const std::vector<PaymentRecord>& payments, bool whole_message,
                            const support::Timestamp& created);

// The group status over the payments' statuses: the common one, else PART.
std::string GroupStatus(const std::vector<PaymentRecord>& payments);

}  // namespace vel::officer
