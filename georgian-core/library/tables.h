// The compiled-in tables behind the catalog, each built once on first use and
// never changed. Internal to the library module: other modules read the
// tables through Get().
#pragma once

#include <vector>

#include "library/entries.h"
#include "library/purpose.h"
#include "library/rulepack.h"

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

// The client rulepack with its texts attached, and the texts per language.
const std::vector<ClientRuleDef>& ClientRuleTable();
struct RuleTextRow {
  const char* ID;
  const char* Title;
  const char* Why;
  const char* Fix;
  const char* Note = "";
};
const std::vector<RuleTextRow>& RuleTextsEN();
const std::vector<RuleTextRow>& RuleTextsRU();
const std::vector<RuleTextRow>& RuleTextsKA();

// The status reason codes: the ISO list, the system's own BLOCK, and the
// curated explanations.
const std::vector<RejectReasonEntry>& RejectReasonTable();

}  // namespace vel::library
