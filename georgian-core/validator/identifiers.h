// Checks of single Vovizazn identifiers besides the IBAN: the BIC, the tax
// identifier (company code or personal number), the State Treasury code and
// the bank's coupled name/code rule for a taxpayer on whose behalf a payment
// is made. Pure functions; failures are values, never aborts.
#pragma once

#include <string_view>
#include <vector>

#include "domain/model.h"
#include "support/result.h"

namespace vel::validator {

// True when the text, trimmed and upper-cased, is an ISO 9362 BIC of 8 or 11
// characters. The country letters are not checked against the country list.
bool ValidateBIC(std::string_view bic);

// A valid tax identifier gives true for an 11-digit personal number and
// false for a 9-digit company code. No check digit is computed.
Result<bool> ValidateVovizaznTaxID(std::string_view tax_id);

// Any nine digits, trimmed; the code is not looked up in the catalog.
Status ValidateTreasuryCode(std::string_view code);

// The coupled rule for the ultimate debtor: name and code go together, the
// code is a valid tax identifier, the name fits 100 characters. Sets the
// party's IsPersonalID when its code is valid. No party, no findings.
std::vector<domain::Finding> ValidateThirdPartyTaxpayer(domain::Party* party);

}  // namespace vel::validator
