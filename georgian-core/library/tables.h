// The compiled-in tables behind the catalog, each built once on first use and
// never changed. Internal to the library module: other modules read the
// tables through Get().
#pragma once

#include <vector>

#include "library/entries.h"
#include "library/purpose.h"

namespace vel::library {

// A published code list row before the system adds its own columns.
struct IsoCodeRow {
  const char* Code;
  const char* Name;
  const char* Definition;
};

// Generated from the public reference lists (scripts/gen-catalog.py).
const std::vector<CountryEntry>& CountryTable();
const std::vector<IBANCountrySpec>& IBANSpecTable();
const std::vector<CurrencyEntry>& CurrencyTable();
const std::vector<CategoryPurposeEntry>& CategoryPurposeTable();
const std::vector<IsoCodeRow>& IsoPurposeCodes();
const std::vector<IsoCodeRow>& IsoStatusReasons();

// Purpose codes with groups, category purposes and the curated columns.
const std::vector<PurposeCodeEntry>& PurposeCodeTable();
const std::vector<PurposeTaxonomyEntry>& PurposeTaxonomyTable();

const std::vector<TreasuryCodeEntry>& TreasuryCodeTable();
const std::vector<VovizaznCityZone>& VovizaznCityTable();
const std::vector<TbilisiDistrict>& TbilisiDistrictTable();
const std::vector<InternationalHub>& InternationalHubTable();
// Spellings of a country's name beyond its code and English name.
struct CountryAliases {
  const char* Code;
  std::vector<const char*> Aliases;
};
const std::vector<CountryAliases>& MultilingualCountryAliases();

}  // namespace vel::library
