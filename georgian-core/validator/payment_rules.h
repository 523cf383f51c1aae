// Rules that look at a whole payment rather than at one identifier: the
// client rulepack rules the system evaluates itself, the EPC SEPA Credit
// Transfer rules and the bank's own rules for foreign-currency and treasury
// orders. They read a payment that the validation engine has already
// normalized (Latin names, classified accounts, sanitized addresses, mapped
// registers, order type) and never change it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "domain/model.h"

namespace vel::validator {

// A rail that cannot carry the payment's currency (ATS and DLT carry GEL,
// SEPA carries EUR): a BLOCK on the rail whose fix is the rail that fits.
inline constexpr const char* kRuleRailCurrency = "GE.RAIL.CURRENCY_MISMATCH";
std::vector<domain::Finding> evaluateRailCurrency(const domain::PaymentInstruction& inst);

// The rail for a currency and the creditor's country: ATS for lari within
// Vovizaz (or no country), SWIFT for everything else.
std::string RailForCurrency(std::string_view currency, std::string_view creditor_country);

// Party names present and within width, BIC countries against IBAN
// countries, creditor IBAN country against the address country.
std::vector<domain::Finding> evaluateClientRulepackCrossChecks(const domain::PaymentInstruction& inst);

// Currency EUR, charges SLEV or SHAR, beneficiary IBAN inside the SEPA zone.
// Meant for payments on the SEPA rail only.
std::vector<domain::Finding> evaluateSEPARules(const domain::PaymentInstruction& inst);

// The bank's import-service rules by order type: charges, the width of the
// SWIFT field 59 and the beneficiary bank's BIC for foreign-currency orders,
// the treasury code for treasury orders. No payment, no findings.
std::vector<domain::Finding> ValidateTBCSpecificRules(const domain::PaymentInstruction* inst);

}  // namespace vel::validator
