/*
 * Turns the tariff setting into a list of entries and picks a payment's fee from it. ParseTariff
 * keeps the entries in their written order and FeeFor stops at the first match, so a "*:*" entry
 * hides whatever follows it.
 */
#include "book/tariff.h"

#include "support/strings.h"

namespace vel::officer {

namespace {

// Wants a digit on both sides of a dot: "5" and "15.21" pass, while ".5", "5." and "-1" do not.
bool isAmount(std::string_view s) {
  size_t dots = 0;
  for (char c : s) {
    if (c == '.') {
      ++dots;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return !s.empty() && dots <= 1 && s.front() != '.' && s.back() != '.';
}

}  // namespace

Result<Tariff> ParseTariff(std::string_view text) {
  Tariff out;
  for (const std::string& raw : support::Split(support::ReplaceAll(text, ";", ","), ",")) {
    const std::string_view entry = support::TrimSpace(raw);
    // A trailing or doubled separator is harmless.
    if (entry.empty()) continue;
    const size_t colon = entry.find(':');
    const size_t eq = entry.find('=');
    if (colon == std::string_view::npos || eq == std::string_view::npos || eq < colon) {
      return Error{"officer.tariff: entry \"" + std::string(entry) + "\" is not RAIL:CCY=AMOUNT"};
    }
    TariffEntry e;
    e.Rail = support::ToUpper(support::TrimSpace(entry.substr(0, colon)));
    e.Currency = support::ToUpper(support::TrimSpace(entry.substr(colon + 1, eq - colon - 1)));
    e.Amount = std::string(support::TrimSpace(entry.substr(eq + 1)));
    if (e.Rail.empty() || e.Currency.empty() || !isAmount(e.Amount)) {
      return Error{"officer.tariff: entry \"" + std::string(entry) + "\" is not RAIL:CCY=AMOUNT"};
    }
    out.push_back(std::move(e));
  }
  return out;
}

std::optional<Fee> FeeFor(const Tariff& tariff, std::string_view rail, std::string_view currency) {
  for (const auto& e : tariff) {
    // The comparison is exact and ParseTariff upper-cases its entries, so "swift" would match only
    // a "*" rail.
    if ((e.Rail == "*" || e.Rail == rail) && (e.Currency == "*" || e.Currency == currency)) {
      return Fee{e.Amount, std::string(currency)};
    }
  }
  return std::nullopt;
}

}  // namespace vel::officer
