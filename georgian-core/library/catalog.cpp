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

// Position classes; control characters, so that they never clash with the
// country letters that stand for themselves.
constexpr char kDigit = '\x01';
constexpr char kCapital = '\x02';
constexpr char kDigitOrCapital = '\x03';

// IBANRegex spelt out per character when it has the form derived from the
// registry notation, "^" + country + ([0-9] | [A-Z] | [A-Z0-9]){n}... + "$";
// empty for any other pattern.
std::string positionsOfDerivedRegex(std::string_view re) {
  if (re.size() < 4 || re.front() != '^' || re.back() != '$') return "";
  re = re.substr(1, re.size() - 2);
  std::string positions;
  while (!re.empty() && re.front() >= 'A' && re.front() <= 'Z') {
    positions.push_back(re.front());
    re.remove_prefix(1);
  }
  if (positions.size() != 2) return "";
  const std::pair<std::string_view, char> classes[] = {{"[0-9]", kDigit}, {"[A-Z]", kCapital}, {"[A-Z0-9]", kDigitOrCapital}};
  while (!re.empty()) {
    char cls = 0;
    for (const auto& [text, code] : classes) {
      if (support::HasPrefix(re, text)) {
        cls = code;
        re.remove_prefix(text.size());
        break;
      }
    }
    size_t close = re.find('}');
    if (cls == 0 || re.empty() || re.front() != '{' || close == std::string_view::npos || close < 2) return "";
    size_t count = 0;
    for (char d : re.substr(1, close - 1)) {
      if (d < '0' || d > '9' || count > 100) return "";
      count = count * 10 + static_cast<size_t>(d - '0');
    }
    positions.append(count, cls);
    re.remove_prefix(close + 1);
  }
  return positions;
}

int lettersIndex(char a, char b) {
  if (a < 'A' || a > 'Z' || b < 'A' || b > 'Z') return -1;
  return (a - 'A') * 26 + (b - 'A');
}

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

}  // namespace

bool IBANCountrySpec::MatchesPattern(std::string_view text) const {
  if (compiled_ == nullptr) return true;
  if (positions_.empty()) return RE2::FullMatch(text, *compiled_);
  if (text.size() != positions_.size()) return false;
  // Without a branch per character: whether digits and capitals come mixed
  // differs from one account to the next and cannot be predicted.
  static_assert((kDigit | kCapital) == kDigitOrCapital);
  bool ok = true;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char p = positions_[i];
    const int kind = (c >= '0' && c <= '9' ? kDigit : 0) | (c >= 'A' && c <= 'Z' ? kCapital : 0);
    ok &= p <= kDigitOrCapital ? (kind & p) != 0 : c == p;
  }
  return ok;
}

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
      if (re->ok()) {
        spec.compiled_ = std::move(re);
        spec.positions_ = positionsOfDerivedRegex(spec.IBANRegex);
      }
    }
    IBANByCountry.emplace(spec.Code, &spec);
  }
  iban_by_letters_.assign(26 * 26, nullptr);
  for (const auto& spec : IBANSpecs) {
    if (int i = spec.Code.size() == 2 ? lettersIndex(spec.Code[0], spec.Code[1]) : -1; i >= 0) {
      iban_by_letters_[static_cast<size_t>(i)] = &spec;
    }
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
  // Only two ASCII letters can upper-case to a country code: a character
  // outside ASCII maps to at most one ASCII letter.
  const int letters = lettersIndex(asciiUpper(iban[0]), asciiUpper(iban[1]));
  const IBANCountrySpec* spec = letters < 0 ? nullptr : iban_by_letters_[static_cast<size_t>(letters)];
  if (spec == nullptr) return {};
  if (iban.size() != static_cast<size_t>(spec->Length)) return {true, spec, false};
  if (!spec->MatchesPattern(iban)) return {true, spec, false};
  return {true, spec, true};
}

const Catalog& Get() {
  // A function-local static is built exactly once; concurrent first callers
  // wait for the builder and then read.
  static const Catalog catalog;
  return catalog;
}

}  // namespace vel::library
