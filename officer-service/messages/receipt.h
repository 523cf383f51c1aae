// The receipt record of a payment: its payment record with the status
// report that answers it, as the terminal's receipt view reads it.
#pragma once

#include <string>
#include <vector>

#include "book/payment_record.h"
#include "messages/pain002.h"
#include "support/json.h"

namespace vel::officer {

// One payment with a report about it alone.
json::Node PaymentReceipt(const OriginalMessage& original, const PaymentRecord& payment);

// The answer to a received message: the receipt of its first payment, with
// a report over all of them and every payment record under "payments".
json::Node MessageReceipt(const OriginalMessage& original, const std::vector<PaymentRecord>& payments);

// The report's identification for a payment.
std::string ReportID(const PaymentRecord& payment);

}  // namespace vel::officer
