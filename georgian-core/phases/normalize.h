// Phase 1 of the pipeline: a commercial invoice and/or contract becomes a
// payment instruction with structured addresses, agent names, rail, charge
// bearer and a first purpose code, plus a confidence figure for each parsed
// address. Payments in other shapes (hand-entered, free text, QR codes,
// accounting exports) are normalized by their own readers.
#pragma once

#include <string_view>

#include "domain/model.h"
#include "phases/documents.h"

namespace vel::phases {

struct ParsedAddress {
  domain::PostalAddress Address;
  double Confidence = 0;  // 0 to 1
};

// A free-text address parsed and placed, with how much of it was found:
// country 0.25, town 0.3, street 0.2, building 0.15, post code 0.1, summed in
// that order (so country, town and building give 0.7000000000000001).
ParsedAddress ParseAddress(std::string_view raw_address, std::string_view country_hint);

struct NormalizedPayment {
  domain::PaymentInstruction Payment;
  double AddressConfDbtr = 0;
  double AddressConfCdtr = 0;
};

// A new instruction from the documents (either may be absent). The invoice
// decides; the contract only fills what the invoice left missing.
NormalizedPayment Phase1Normalize(const CommercialInvoice* invoice, const CommercialContract* contract);

}  // namespace vel::phases
