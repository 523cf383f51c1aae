// The rows of the catalog's reference tables: countries, IBAN structures,
// currencies, purpose and category purpose codes, State Treasury codes and the
// places that addresses name. Each record carries the JSON keys under which
// the reference data is published to the page.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/json.h"

namespace re2 {
class RE2;
}

namespace vel::library {

struct CountryEntry {
  std::string Code;  // ISO 3166-1 alpha-2
  std::string Name;  // English short name, plain ASCII
  std::string DefaultCurrency;
  int IBANLength = 0;  // 0 when the country has no IBAN structure
  bool SEPA = false;
};
VEL_JSON_RECORD(CountryEntry, VEL_FIELD("code", Code), VEL_FIELD("name", Name),
                VEL_FIELD_OMIT("default_currency", DefaultCurrency), VEL_FIELD_OMIT("iban_length", IBANLength),
                VEL_FIELD_OMIT("sepa", SEPA))

// One country of the SWIFT IBAN registry. Structures use the registry's
// notation ("GE2!N2!A16!N"); IBANRegex is the anchored pattern derived from it.
class IBANCountrySpec {
 public:
  std::string Code;
  std::string Name;
  int Length = 0;
  std::string IBANStructure;
  std::string IBANRegex;
  int BBANLength = 0;
  std::string BBANStructure;
  bool SEPA = false;
  std::string ElectronicExample;
  std::string PrintExample;

  // The compiled IBANRegex, or null when the spec has none (then only the
  // length is checked). Set by the catalog when it copies the spec.
  const re2::RE2* CompiledPattern() const { return compiled_.get(); }

  // Whether the whole text matches the compiled IBANRegex; true when there
  // is no compiled pattern.
  bool MatchesPattern(std::string_view text) const;

 private:
  friend class Catalog;
  std::shared_ptr<const re2::RE2> compiled_;
  // The compiled pattern spelt out per character (a digit, a capital, either,
  // or a letter that stands for itself), so that the check on every payment
  // needs no pattern engine; empty when IBANRegex is not of the derived form,
  // and then the compiled pattern decides.
  std::string positions_;
};
VEL_JSON_RECORD(IBANCountrySpec, VEL_FIELD("code", Code), VEL_FIELD("name", Name), VEL_FIELD("length", Length),
                VEL_FIELD("iban_structure", IBANStructure), VEL_FIELD("iban_regex", IBANRegex),
                VEL_FIELD("bban_length", BBANLength), VEL_FIELD("bban_structure", BBANStructure),
                VEL_FIELD("sepa", SEPA), VEL_FIELD("electronic_example", ElectronicExample),
                VEL_FIELD("print_example", PrintExample))

struct CurrencyEntry {
  std::string Code;  // ISO 4217 alphabetic code
  std::string Name;
};
VEL_JSON_RECORD(CurrencyEntry, VEL_FIELD("code", Code), VEL_FIELD("name", Name))

// One ISO 20022 ExternalPurpose1Code with the system's own group and category
// purpose. The 22 curated codes also carry Russian and Vovizazn definitions
// and the lower-case keywords that purpose ranking looks for.
struct PurposeCodeEntry {
  std::string Code;
  std::string Name;
  std::string Definition;
  std::string DefinitionRU;
  std::string DefinitionKA;
  std::string CategoryPurpose;
  std::string Group;
  std::vector<std::string> Keywords;
};
VEL_JSON_RECORD(PurposeCodeEntry, VEL_FIELD("code", Code), VEL_FIELD("name", Name),
                VEL_FIELD("definition", Definition), VEL_FIELD_OMIT("definition_ru", DefinitionRU),
                VEL_FIELD_OMIT("definition_ka", DefinitionKA), VEL_FIELD_OMIT("category_purpose", CategoryPurpose),
                VEL_FIELD_OMIT("group", Group), VEL_FIELD_OMIT("keywords", Keywords))

struct CategoryPurposeEntry {
  std::string Code;
  std::string Name;
  std::string Definition;
};
VEL_JSON_RECORD(CategoryPurposeEntry, VEL_FIELD("code", Code), VEL_FIELD("name", Name),
                VEL_FIELD("definition", Definition))

// A nine-digit budget code of the Vovizazn State Treasury.
struct TreasuryCodeEntry {
  std::string Code;
  std::string NameKA;
  std::string NameEN;
  std::string NameRU;
  std::string Category;
  std::string Authority;
};
VEL_JSON_RECORD(TreasuryCodeEntry, VEL_FIELD("code", Code), VEL_FIELD("name_ka", NameKA),
                VEL_FIELD("name_en", NameEN), VEL_FIELD("name_ru", NameRU), VEL_FIELD("category", Category),
                VEL_FIELD("authority", Authority))

struct VovizaznCityZone {
  std::string NameEN;
  std::string NameKA;
  std::string NameRU;
  std::string Region;
  std::string DefaultPostCode;  // used when an address gives no post code
  std::string PostPrefix;       // first two digits of DefaultPostCode
};
VEL_JSON_RECORD(VovizaznCityZone, VEL_FIELD("name_en", NameEN), VEL_FIELD("name_ka", NameKA),
                VEL_FIELD("name_ru", NameRU), VEL_FIELD("region", Region),
                VEL_FIELD("default_post_code", DefaultPostCode), VEL_FIELD("post_prefix", PostPrefix))

struct TbilisiDistrict {
  std::string NameEN;
  std::string NameKA;
  std::string PostCode;
};
VEL_JSON_RECORD(TbilisiDistrict, VEL_FIELD("name_en", NameEN), VEL_FIELD("name_ka", NameKA),
                VEL_FIELD("post_code", PostCode))

// A city outside Vovizaz that addresses often name. PostCode "00000" marks a
// city without a usable post code.
struct InternationalHub {
  std::string City;
  std::vector<std::string> Aliases;
  std::string Country;
  std::string PostCode;
};
VEL_JSON_RECORD(InternationalHub, VEL_FIELD("city", City), VEL_FIELD("aliases", Aliases),
                VEL_FIELD("country", Country), VEL_FIELD("post_code", PostCode))

}  // namespace vel::library
