// Money: an exact count of a currency's minor units plus its ISO 4217 code.
// Amounts are kept in minor units everywhere; the decimal text is rendered
// from them without rounding.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "support/json.h"
#include "support/result.h"

namespace vel::domain {

struct Money {
  int64_t Minor = 0;
  std::string Currency;

  // The amount as plain decimal text in major units, with exactly
  // MinorDigits(Currency) decimals ("-0.05", "123.456", "1500").
  std::string FormatDecimal() const;
  // Minor divided by 10^MinorDigits(Currency).
  double Float64() const;
  // FormatDecimal, a space, and Currency as stored.
  std::string String() const;
};
VEL_JSON_RECORD(Money, VEL_FIELD("minor", Minor), VEL_FIELD("currency", Currency))

// Number of minor digits of a currency (trimmed, case-insensitive); 2 unless
// the currency is one of the exceptions (OMR, BHD, KWD: 3; JPY, KRW, VND: 0).
int MinorDigits(std::string_view currency);

// Money from a floating-point amount in major units: the amount is scaled in
// floating point and rounded half away from zero. An empty currency is GEL.
Money NewMoneyFromFloat(std::string_view currency, double amount);

// Money from an amount typed by a person ("1 234,56", "1,234.56"). On error
// the Money is still usable: zero minor units in the normalized currency.
std::pair<Money, Status> ParseMoney(std::string_view amount, std::string_view currency);

}  // namespace vel::domain
