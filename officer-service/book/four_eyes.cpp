/*
 * Turns the four-eyes setting into minimum amounts per currency and tests payments against them.
 * Amounts are parsed digit by digit into integer minor units, so no floating-point rounding enters
 * the comparison. One bad entry fails the whole setting.
 */
#include "book/four_eyes.h"

#include <optional>

#include "domain/money.h"
#include "support/strings.h"

namespace vel::officer {

namespace {

// The amount in minor units of the currency; nothing when it is not a
// plain decimal with at most the currency's decimals.
std::optional<int64_t> minorUnits(std::string_view text, std::string_view currency) {
  const size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  const size_t digits = static_cast<size_t>(domain::MinorDigits(currency));
  // Both "5." and ".5" are refused. Fifteen whole digits plus two decimals make 17 digits, which
  // int64_t holds.
  if (whole.empty() || whole.size() > 15 || fraction.size() > digits || (dot != std::string_view::npos && fraction.empty())) {
    return std::nullopt;
  }
  int64_t minor = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') return std::nullopt;
    minor = minor * 10 + (c - '0');
  }
  // Missing decimals count as zeros: with two digits, "12.5" goes 12, 125, 1250.
  for (size_t i = 0; i < digits; ++i) {
    const char c = i < fraction.size() ? fraction[i] : '0';
    if (c < '0' || c > '9') return std::nullopt;
    minor = minor * 10 + (c - '0');
  }
  return minor;
}

}  // namespace

Result<FourEyes> ParseFourEyes(std::string_view text) {
  FourEyes out;
  for (const std::string& raw : support::Split(text, ",")) {
    const std::string_view entry = support::TrimSpace(raw);
    // Blank entries are skipped, so a trailing comma is harmless and empty text yields no rules.
    if (entry.empty()) continue;
    const size_t eq = entry.find('=');
    const std::string currency =
        eq == std::string_view::npos ? std::string() : support::ToUpper(support::TrimSpace(entry.substr(0, eq)));
    const auto minimum = eq == std::string_view::npos || currency.size() != 3
                             ? std::nullopt
                             : minorUnits(support::TrimSpace(entry.substr(eq + 1)), currency);
    // A repeated currency is an error; otherwise the later entry would silently replace the
    // earlier minimum.
    if (!minimum || out.MinimumMinor.count(currency)) {
      return Error{"officer.four_eyes_min: entry \"" + std::string(entry) +
                   "\" is not CCY=AMOUNT (one per currency, at most its decimals)"};
    }
    out.MinimumMinor[currency] = *minimum;
  }
  return out;
}

bool NeedsSecondOfficer(const FourEyes& rules, const RecordAmount& amount) {
  auto it = rules.MinimumMinor.find(amount.CCY);
  // The minimum itself counts: with EUR=10000.00 stored as 1000000, an amount of 1000000 needs a
  // second officer and 999999 does not.
  return it != rules.MinimumMinor.end() && amount.Minor >= it->second;
}

}  // namespace vel::officer
