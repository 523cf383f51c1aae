// The catalog: the system's compiled-in reference knowledge (countries with
// IBAN lengths and SEPA membership, the IBAN registry, currencies, purpose and
// category purpose codes, State Treasury codes, Vovizazn cities, Tbilisi
// districts, international hubs, a multilingual country-alias map, the
// purpose taxonomy, the client rulepack and the status reason codes), with
// its look-ups.
//
// There is one shared instance, built on the first Get() and read-only
// afterwards, so any number of threads may read it without locks. Lists keep
// their published order; the *By* maps are indexes that point into the
// lists (keys are unique, nothing is overwritten).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "library/entries.h"
#include "library/purpose.h"
#include "library/rulepack.h"

namespace vel::library {

class PurposeTextIndex;

// What ValidateIBANStructure found, in this order: whether the country prefix
// has an IBAN structure, that structure (null when unknown), and whether the
// input has the structure's length and pattern.
struct IBANStructureCheck {
  bool KnownCountry = false;
  const IBANCountrySpec* Spec = nullptr;
  bool StructureValid = false;
};

// A purpose code with its category purpose, as picked for one payment.
struct DetectedPurpose {
  std::string Code;
  std::string CategoryPurpose;
};

class Catalog {
 public:
  // Builds the whole catalog; callers use Get() instead.
  Catalog();
  ~Catalog();
  Catalog(const Catalog&) = delete;
  Catalog& operator=(const Catalog&) = delete;

  std::string RulepackVersion;
  const std::vector<ClientRuleDef>& ClientRules;
  std::unordered_map<std::string, const ClientRuleDef*> ClientRuleByID;

  const std::vector<PurposeCodeEntry>& PurposeCodes;
  std::unordered_map<std::string, const PurposeCodeEntry*> PurposeByCode;
  const std::vector<CategoryPurposeEntry>& CategoryPurposes;
  std::unordered_map<std::string, const CategoryPurposeEntry*> CategoryByCode;
  const std::vector<CountryEntry>& Countries;
  std::unordered_map<std::string, const CountryEntry*> CountryByCode;
  // Upper-cased code, English name or alias -> ISO 3166-1 alpha-2 code.
  std::unordered_map<std::string, std::string> CountryAliasToISO2;
  // The catalog's own copies of the IBAN structures, with compiled patterns.
  std::vector<IBANCountrySpec> IBANSpecs;
  std::unordered_map<std::string, const IBANCountrySpec*> IBANByCountry;
  const std::vector<CurrencyEntry>& Currencies;
  std::unordered_map<std::string, const CurrencyEntry*> CurrencyByCode;
  const std::vector<RejectReasonEntry>& RejectReasons;
  std::unordered_map<std::string, const RejectReasonEntry*> RejectByCode;
  const std::vector<TreasuryCodeEntry>& TreasuryCodes;
  std::unordered_map<std::string, const TreasuryCodeEntry*> TreasuryByCode;
  const std::vector<VovizaznCityZone>& VovizaznCities;
  const std::vector<TbilisiDistrict>& TbilisiDistricts;
  const std::vector<InternationalHub>& InternationalHubs;
  const std::vector<PurposeTaxonomyEntry>& PurposeTaxonomy;

  // ISO alpha-2 code for a country code, English name or alias in any case
  // and script (surrounding blanks, full stops, commas, semicolons and
  // parentheses ignored); "" when nothing matches.
  std::string ResolveCountry(std::string_view text) const;

  // True when text, trimmed and upper-cased, is one of the country codes.
  bool IsValidCountryISO2(std::string_view text) const;

  // The purpose code row for text (trimmed, any case); the empty row and
  // false when the code is unknown.
  std::pair<PurposeCodeEntry, bool> IsValidPurposeCode(std::string_view text) const;

  // Checks the length and pattern of an IBAN that the caller has already
  // stripped of blanks and upper-cased. No check digits are tested here.
  IBANStructureCheck ValidateIBANStructure(std::string_view iban) const;

  // Ranks the purpose codes against a narrative in Vovizazn, Russian or
  // English, whole words only: codes that a keyword or the code itself
  // names first, then by score, equal scores by code. With the tax flag the
  // answer is TAXS then GOVT whatever the narrative. limit <= 0 means 5.
  std::vector<PurposeSuggestion> RankPurposeMatches(std::string_view narrative, bool tax, int limit) const;

  // The purpose code and category purpose for a payment that carries none:
  // the best code that a keyword or the code itself names; GDDS / SUPP when
  // none is named (a code that only shares words with the narrative is a
  // suggestion, never a detection). Never empty.
  DetectedPurpose DetectPurposeFromNarrative(std::string_view narrative, bool tax) const;

 private:
  // The purpose texts that ranking compares, lower-cased once.
  std::unique_ptr<const PurposeTextIndex> purpose_text_;

  // IBANSpecs by the two capital letters of the country code, A..Z x A..Z.
  std::vector<const IBANCountrySpec*> iban_by_letters_;
};

// The shared catalog; the first call builds it (once, even when many threads
// call at the same moment).
const Catalog& Get();

}  // namespace vel::library
