// Four eyes on large releases, from the settings: per currency, the amount
// from which a release needs a second, different officer. Written as entries
// "CCY=AMOUNT" separated by commas:
//   officer.four_eyes_min = EUR=10000.00, GEL=50000
// Empty (the default): no release needs a second officer; a currency not
// listed never does.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "book/payment_record.h"
#include "support/result.h"

namespace vel::officer {

inline constexpr int kFourEyesApprovals = 2;

struct FourEyes {
  std::map<std::string, int64_t> MinimumMinor;  // by currency, in its minor units
};

// Reads the setting's text; an entry that does not read is an error naming it.
Result<FourEyes> ParseFourEyes(std::string_view text);

// The amount is at or above its currency's minimum.
bool NeedsSecondOfficer(const FourEyes& rules, const RecordAmount& amount);

}  // namespace vel::officer
