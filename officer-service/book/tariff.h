// The bank's fee tariff, from the settings: per rail and currency, the fee
// booked when a payment is released. Written as entries "RAIL:CCY=AMOUNT"
// separated by commas or semicolons, "*" standing for any rail or currency:
//   officer.tariff = ATS:GEL=1.00, SWIFT:USD=15.21, SWIFT:EUR=12.00, *:*=5.00
// The first entry that matches applies; none: no fee.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace vel::officer {

struct TariffEntry {
  std::string Rail;      // "*" for any
  std::string Currency;  // "*" for any: the fee is in the payment's currency
  std::string Amount;    // decimal text as configured
};

struct Fee {
  std::string Amount;
  std::string Currency;
};

using Tariff = std::vector<TariffEntry>;

// Reads the setting's text; an entry that does not read is an error naming it.
Result<Tariff> ParseTariff(std::string_view text);

std::optional<Fee> FeeFor(const Tariff& tariff, std::string_view rail, std::string_view currency);

}  // namespace vel::officer
