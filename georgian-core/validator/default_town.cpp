// The default town of a party whose address names none.
#include <map>

#include "support/strings.h"
#include "support/utf8.h"
#include "validator/engine.h"

namespace vel::validator {

namespace {

// Built once on the first call and then shared by reference; the keys are upper case, so lookups
// must be too.
const std::map<std::string, std::string, std::less<>>& defaultTowns() {
  static const std::map<std::string, std::string, std::less<>> towns = {
      {"AE", "Dubai"}, {"CH", "Zurich"}, {"CN", "Shanghai"}, {"DE", "Munich"},   {"FR", "Paris"},
      {"GB", "London"}, {"GE", "Tbilisi"}, {"TR", "Istanbul"}, {"US", "New York"},
  };
  return towns;
}

// Characters 5 and 6 of a BIC are its country.
std::string_view bicCountry(std::string_view bic) {
  // Both country characters must be present, so at least six are required.
  if (support::RuneCount(bic) <= 5) return {};
  const std::string_view head = support::HeadRunes(bic, 4);
  // DEUTDEFF drops DEUT and yields DE.
  return support::HeadRunes(bic.substr(head.size()), 2);
}

}  // namespace

std::string defaultTownForCountry(std::string_view country, std::string_view bic) {
  std::string code = support::ToUpper(support::TrimSpace(country));
  // The BIC counts only when the country is blank: an unlisted country gives an empty town even if
  // the BIC names a listed one.
  if (code.empty()) code = support::ToUpper(bicCountry(bic));
  const auto& towns = defaultTowns();
  const auto it = towns.find(code);
  return it != towns.end() ? it->second : std::string();
}

}  // namespace vel::validator
