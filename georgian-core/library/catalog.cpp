#include "library/catalog.h"

#include <re2/re2.h>

#include "library/purpose_text_index.h"
#include "library/tables.h"
#include "support/strings.h"

namespace vel::library {

namespace {

template <class T>
std::unordered_map<std::string, const T*> indexByCode(const std::vector<T>& rows) {
  std::unordered_map<std::string, const T*> index;
  index.reserve(rows.size());
  for (const auto& r : rows) index.emplace(r.Code, &r);
  return index;
}

}  // namespace

Catalog::Catalog()
    : RulepackVersion("2.3.1"),
      ClientRules(ClientRuleTable()),
      PurposeCodes(PurposeCodeTable()),
      PurposeByCode(indexByCode(PurposeCodes)),
      CategoryPurposes(CategoryPurposeTable()),
      CategoryByCode(indexByCode(CategoryPurposes)),
      Countries(CountryTable()),
      CountryByCode(indexByCode(Countries)),
      IBANSpecs(IBANSpecTable()),
      Currencies(CurrencyTable()),
      CurrencyByCode(indexByCode(Currencies)),
      RejectReasons(RejectReasonTable()),
      RejectByCode(indexByCode(RejectReasons)),
      TreasuryCodes(TreasuryCodeTable()),
      TreasuryByCode(indexByCode(TreasuryCodes)),
      VovizaznCities(VovizaznCityTable()),
      TbilisiDistricts(TbilisiDistrictTable()),
      InternationalHubs(InternationalHubTable()),
      PurposeTaxonomy(PurposeTaxonomyTable()) {
  for (const auto& rule : ClientRules) ClientRuleByID.emplace(rule.ID, &rule);

  // A pattern that fails to compile leaves its country with a length-only
  // check rather than failing the whole catalog.
  for (auto& spec : IBANSpecs) {
    if (!spec.IBANRegex.empty()) {
      RE2::Options opts;
      opts.set_log_errors(false);
      auto re = std::make_shared<const RE2>(spec.IBANRegex, opts);
      if (re->ok()) spec.compiled_ = std::move(re);
    }
    IBANByCountry.emplace(spec.Code, &spec);
  }

  for (const auto& c : Countries) {
    CountryAliasToISO2.emplace(c.Code, c.Code);
    CountryAliasToISO2.emplace(support::ToUpper(c.Name), c.Code);
  }
  for (const auto& country : MultilingualCountryAliases()) {
    for (const char* alias : country.Aliases) CountryAliasToISO2.emplace(support::ToUpper(alias), country.Code);
  }

  purpose_text_ = std::make_unique<const PurposeTextIndex>(PurposeCodes);
}

Catalog::~Catalog() = default;

std::string Catalog::ResolveCountry(std::string_view text) const {
  std::string upper = support::ToUpper(support::TrimSpace(text));
  std::string_view key = support::Trim(upper, ".,;() ");
  if (key.empty()) return "";
  auto it = CountryAliasToISO2.find(std::string(key));
  return it == CountryAliasToISO2.end() ? "" : it->second;
}

bool Catalog::IsValidCountryISO2(std::string_view text) const {
  return CountryByCode.count(support::ToUpper(support::TrimSpace(text))) != 0;
}

std::pair<PurposeCodeEntry, bool> Catalog::IsValidPurposeCode(std::string_view text) const {
  auto it = PurposeByCode.find(support::ToUpper(support::TrimSpace(text)));
  if (it == PurposeByCode.end()) return {PurposeCodeEntry{}, false};
  return {*it->second, true};
}

IBANStructureCheck Catalog::ValidateIBANStructure(std::string_view iban) const {
  if (iban.size() < 4) return {};
  auto it = IBANByCountry.find(support::ToUpper(iban.substr(0, 2)));
  if (it == IBANByCountry.end()) return {};
  const IBANCountrySpec* spec = it->second;
  if (iban.size() != static_cast<size_t>(spec->Length)) return {true, spec, false};
  if (const RE2* re = spec->CompiledPattern(); re != nullptr && !RE2::FullMatch(iban, *re)) {
    return {true, spec, false};
  }
  return {true, spec, true};
}

const Catalog& Get() {
  // A function-local static is built exactly once; concurrent first callers
  // wait for the builder and then read.
  static const Catalog catalog;
  return catalog;
}

}  // namespace vel::library
