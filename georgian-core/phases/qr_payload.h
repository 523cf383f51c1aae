// The payment QR payload written for every processed payment: an EPC QR
// code, version 002, UTF-8, SEPA credit transfer. Pure; safe on any thread.
#pragma once

#include <string>

#include "domain/model.h"

namespace vel::phases {

// Eleven lines joined by LF (none after the last): BCD, 002, 1, SCT, the
// creditor bank's BIC, the creditor's Latin name (else the name) cut to 70
// characters, the creditor account, currency and amount ("EUR64800.00"), the
// purpose code, the end-to-end ID and the clean remittance (else the raw one)
// cut to 140. A line break inside a field is written as a space so that no
// field spills into the next line. Absent instruction: "".
std::string BuildPaymentQRPayload(const domain::PaymentInstruction* inst);

}  // namespace vel::phases
