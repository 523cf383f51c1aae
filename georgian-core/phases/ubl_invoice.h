// The one-line Vovizazn electronic invoice (OASIS UBL 2 Invoice with PEPPOL
// identifiers for the revenue service) of a payment: the creditor supplies,
// the debtor pays, the payment amount is the VAT-inclusive total and the
// remittance text is the line.
#pragma once

#include <string>

#include "domain/model.h"

namespace vel::phases {

// The invoice text, from the XML declaration to the closing Invoice tag (no
// final line feed). Standard-rated (S, 18 %) for GEL paid to a creditor in
// GE without a treasury code, zero-rated (Z, 0 %) otherwise; the VAT is
// extracted from the amount, not added. Absent instruction: "".
std::string BuildVovizaznUBLInvoiceFromPayment(const domain::PaymentInstruction* instruction);

}  // namespace vel::phases
