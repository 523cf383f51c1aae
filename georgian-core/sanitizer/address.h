// Free-text postal addresses to the ISO 20022 structure, and the sanitizing
// pass over addresses that are already structured: the country is resolved,
// Vovizazn and international cities and Tbilisi districts are recognised,
// filler values are removed, every field is transliterated to Latin X and cut
// to its message width, and what was cut is recorded. Nothing here fails; in
// the worst case the whole line ends up in StreetName. Thread-safe.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "domain/model.h"

namespace vel::sanitizer {

// One free-text address line (Vovizazn, Russian or English) and an optional
// country hint (code, name or alias) in; a structured, sanitized address out.
domain::PostalAddress ParseAndPlaceRawAddress(std::string_view raw_address, std::string_view country_hint);

struct SanitizedAddress {
  domain::PostalAddress Address;
  std::vector<domain::Truncation> Truncations;  // town, building, street
  std::vector<domain::Finding> Findings;        // country, town placeholder, post-code placeholder
  // Every field whose text changed on its way to Latin X (letters spelt
  // otherwise or dropped, a town replaced by its Latin name), for the audit.
  std::vector<domain::DecisionStep> Changes;
};

// The stage and rule of the audit's record of an address field changed on
// its way to Latin X.
inline constexpr const char* kStageTransliteration = "sanitizer:translit";
inline constexpr const char* kRuleAddressLatinX = "GE.LATINX.ADDRESS";

// The sanitizing pass for one party's address. `role` names the party in
// field paths ("Debtor", "Creditor"); an address with neither street nor town
// is parsed from `raw_address` instead when that is not blank.
SanitizedAddress SanitizeAndSplitAddress(std::string_view role, std::string_view raw_address,
                                         domain::PostalAddress address);

// A town found among the catalog's Vovizazn cities or international hubs;
// all four texts are empty when nothing matches.
struct CityMatch {
  std::string TownName;  // the Latin name
  std::string Region;
  std::string PostCode;
  std::string Country;
};
CityMatch matchCityFromLibrary(std::string_view town);

// Whether a post code has its country's shape (four digits in Vovizaz, five
// in Germany, ...). Empty codes and countries without a known shape fit.
bool PostCodeFitsCountry(std::string_view post_code, std::string_view country);

// The one-line address of the bank's foreign-currency order: country, town,
// street, building, "Flr " floor, "Rm " room, at most 70 characters.
std::string FormatCombinedTBCAddress(const domain::PostalAddress& address);

// The first text that is not blank, trimmed; empty when all are blank.
std::string firstNonEmptyStr(std::initializer_list<std::string_view> texts);

}  // namespace vel::sanitizer
