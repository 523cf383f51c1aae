#include "domain/money.h"

#include <cmath>
#include <limits>
#include <map>

#include "support/goformat.h"
#include "support/numbers.h"
#include "support/strings.h"

namespace vel::domain {

namespace {

const std::map<std::string, int, std::less<>>& minorDigitExceptions() {
  static const std::map<std::string, int, std::less<>> table = {
      {"OMR", 3}, {"BHD", 3}, {"KWD", 3}, {"JPY", 0}, {"KRW", 0}, {"VND", 0},
  };
  return table;
}

std::string normalizeCurrency(std::string_view currency) {
  std::string code = support::ToUpper(support::TrimSpace(currency));
  return code.empty() ? std::string("GEL") : code;
}

int64_t pow10(int d) {
  int64_t v = 1;
  while (d-- > 0) v *= 10;
  return v;
}

}  // namespace

int MinorDigits(std::string_view currency) {
  std::string code = support::ToUpper(support::TrimSpace(currency));
  const auto& table = minorDigitExceptions();
  auto it = table.find(code);
  return it == table.end() ? 2 : it->second;
}

Money NewMoneyFromFloat(std::string_view currency, double amount) {
  Money m;
  m.Currency = normalizeCurrency(currency);
  double scaled = std::round(amount * static_cast<double>(pow10(MinorDigits(m.Currency))));
  // Amounts outside the 64-bit range (or not finite) saturate rather than
  // invoking undefined conversion behaviour.
  if (std::isnan(scaled)) {
    m.Minor = 0;
  } else if (scaled >= 9.2233720368547758e18) {
    m.Minor = std::numeric_limits<int64_t>::max();
  } else if (scaled <= -9.2233720368547758e18) {
    m.Minor = std::numeric_limits<int64_t>::min();
  } else {
    m.Minor = static_cast<int64_t>(scaled);
  }
  return m;
}

std::pair<Money, Status> ParseMoney(std::string_view amount, std::string_view currency) {
  const std::string code = normalizeCurrency(currency);
  std::string cleaned(support::TrimSpace(amount));
  cleaned = support::ReplaceAll(cleaned, " ", "");
  cleaned = support::ReplaceAll(cleaned, "\u00A0", "");
  const bool has_comma = cleaned.find(',') != std::string::npos;
  const bool has_point = cleaned.find('.') != std::string::npos;
  cleaned = support::ReplaceAll(cleaned, ",", has_comma && !has_point ? "." : "");
  const Money zero{0, code};
  if (cleaned.empty()) return {zero, Error{"amount is empty"}};
  auto value = support::ParseFloat(cleaned);
  if (!value.ok()) {
    return {zero, Error{"invalid amount " + support::Quote(amount) + ": " + value.error().message}};
  }
  return {NewMoneyFromFloat(code, *value), Status()};
}

std::string Money::FormatDecimal() const {
  const int d = MinorDigits(Currency);
  const bool negative = Minor < 0;
  // Magnitude as unsigned so that the most negative value renders correctly.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(Minor) : static_cast<uint64_t>(Minor);
  if (d == 0) return (negative ? "-" : "") + std::to_string(magnitude);
  const auto unit = static_cast<uint64_t>(pow10(d));
  std::string frac = std::to_string(magnitude % unit);
  frac.insert(frac.begin(), static_cast<size_t>(d) - frac.size(), '0');
  return (negative ? "-" : "") + std::to_string(magnitude / unit) + "." + frac;
}

double Money::Float64() const { return static_cast<double>(Minor) / static_cast<double>(pow10(MinorDigits(Currency))); }

std::string Money::String() const { return FormatDecimal() + " " + Currency; }

}  // namespace vel::domain
