// The payment validation engine: completes and repairs what can safely be
// completed, normalizes the payment for the outgoing formats, runs every
// check and sums the findings up as a traffic light with a release decision.
//
// It keeps no state between calls and never fails: every problem becomes a
// finding. Different instructions may be validated on different threads at
// once; one instruction must not be shared while it is validated.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "domain/model.h"

namespace vel::validator {

// An amount that its source wrote as text that cannot be read (more
// decimals than the currency has, two decimal separators): a BLOCK naming
// the text and the reason, in place of "not positive".
inline constexpr const char* kRuleAmountUnreadable = "GE.AMOUNT.UNREADABLE";

// Validates the instruction in place and returns its summary, which is also
// stored in inst->Summary. Findings, truncations and the decision trail are
// rebuilt on every call. No instruction gives a RED summary with no findings.
domain::ValidationSummary ProcessAndValidate(domain::PaymentInstruction* inst);

// The town proposed for an address without one: by the country, or failing
// that by the country letters of the party's bank's BIC; empty when neither
// names a country the terminal knows a default town for (nothing is invented).
std::string defaultTownForCountry(std::string_view country, std::string_view bic);

// The traffic light over a list of findings: RED with any BLOCK (release
// refused), else YELLOW with any WARN, else GREEN.
domain::ValidationSummary summarizeFindings(const std::vector<domain::Finding>& findings);

}  // namespace vel::validator
