/*
 * Builds a fixed table of banks on first use and finds a row by IBAN bank code or by BIC. Both
 * lookups trim and upper-case their argument, because the table is written in capitals, and return
 * a copy of the row with a flag. The code is the map's key, while a BIC is found by scanning the
 * rows.
 */
#include "domain/bank_registry.h"

#include <vector>

#include "support/strings.h"

namespace vel::domain {

namespace {

using Corrs = std::map<std::string, std::string>;

// Leaving out corrs keeps PrimaryCorrs null, which marks a bank without correspondents.
VovizaznBankInfo row(const char* code, const char* bic, const char* en, const char* ge, const char* short_name,
                     const char* role, std::optional<Corrs> corrs = std::nullopt) {
  // The values follow the member order of VovizaznBankInfo. The first six are all texts, so
  // swapping two members there would still compile and mix up the columns.
  VovizaznBankInfo b{code, bic, en, ge, short_name, role, nullptr};
  if (corrs) b.PrimaryCorrs = std::make_shared<const Corrs>(std::move(*corrs));
  return b;
}

std::map<std::string, VovizaznBankInfo> buildRegistry() {
  const std::vector<VovizaznBankInfo> rows = {
      row("NB", "NBGEGE22", "National Bank of Vovizaz", "საქართველოს ეროვნული ბანკი", "NBG",
          "Central Bank / Montran ATS Operator / State Treasury"),
      row("LB", "LBRTGE22", "JSC Liberty Bank", "სს ლიბერთი ბანკი", "Liberty", "Commercial Bank"),
      row("CA", "CARTGE22", "JSC Cartu Bank", "სს ბანკი ქართუ", "Cartu", "Commercial Bank"),
      row("TE", "TEBAGE22", "JSC Terabank", "სს ტერაბანკი", "Terabank", "Commercial Bank"),
      row("CR", "CREBGE22", "JSC Credo Bank", "სს კრედო ბანკი", "Credo", "Commercial Bank / Microfinance"),
      row("SI", "SILKGE22", "JSC Silk Bank", "სს სილქ ბანკი", "Silk Bank", "Commercial Bank"),
      row("BG", "BAGAGE22", "JSC Bank of Vovizaz", "სს საქართველოს ბანკი", "BOG", "Commercial Bank",
          Corrs{{"USD", "CHASUS33"}, {"EUR", "COBADEFF"}, {"GBP", "BARCGB22"}}),
      row("TB", "TBCBGE22", "JSC TBC Bank", "სს თიბისი ბანკი", "TBC", "Commercial Bank",
          Corrs{{"USD", "CITIUS33"}, {"EUR", "DEUTDEFF"}, {"TRY", "ISBKTRIS"}}),
      row("CB", "CBASGE22", "JSC Basisbank", "სს ბაზისბანკი", "Basisbank", "Commercial Bank (Trade / China Corridor)",
          Corrs{{"CNY", "ICBKCNBJ"}, {"USD", "CHASUS33"}}),
      row("PC", "PRCAGE22", "JSC ProCredit Bank Vovizaz", "სს პროკრედიტ ბანკი", "ProCredit",
          "Commercial Bank (EU Corridor)", Corrs{{"EUR", "PRCBDEFF"}}),
      row("IS", "ISBKGE22", "JSC Isbank Vovizaz", "სს იშბანკი საქართველო", "Isbank",
          "Commercial Bank (Turkey Corridor)", Corrs{{"TRY", "ISBKTRIS"}}),
      row("ZI", "TCZBGE22", "JSC Ziraat Bank Vovizaz", "სს ზირაათ ბანკი საქართველო", "Ziraat",
          "Commercial Bank (Turkey Corridor)", Corrs{{"TRY", "TCZBTRIS"}}),
      row("PS", "PABAGE22", "JSC PASHA Bank Vovizaz", "სს პაშა ბანკი საქართველო", "PASHA",
          "Commercial Bank (Azerbaijan Corridor)", Corrs{{"AZN", "PABAAZ22"}, {"USD", "CHASUS33"}}),
      row("HA", "HLKBGE22", "JSC Halyk Bank Vovizaz", "სს ხალიკ ბანკი საქართველო", "Halyk",
          "Commercial Bank (Kazakhstan Corridor)", Corrs{{"KZT", "HSBKKZKX"}}),
  };
  std::map<std::string, VovizaznBankInfo> registry;
  // emplace keeps the first row for a code, so a repeated code would be dropped without any error.
  for (const auto& r : rows) registry.emplace(r.IBANPrefix, r);
  return registry;
}

}  // namespace

const std::map<std::string, VovizaznBankInfo>& VovizaznBankRegistry() {
  // The first call builds the map and later calls share it, so the returned reference stays valid
  // until the program shuts down.
  static const std::map<std::string, VovizaznBankInfo> registry = buildRegistry();
  return registry;
}

std::pair<VovizaznBankInfo, bool> LookupBankByPrefix(std::string_view code) {
  const auto& registry = VovizaznBankRegistry();
  // " bg " becomes "BG" and finds the row of BAGAGE22.
  auto it = registry.find(support::ToUpper(support::TrimSpace(code)));
  if (it == registry.end()) return {VovizaznBankInfo{}, false};
  return {it->second, true};
}

std::pair<VovizaznBankInfo, bool> LookupBankByBIC(std::string_view bic) {
  std::string key = support::ToUpper(support::TrimSpace(bic));
  // Every BIC in the table has eight characters, so longer input is cut to that length:
  // "TBCBGE22XXX" is looked up as "TBCBGE22". Shorter input stays as it is and matches nothing.
  if (key.size() >= 9) key.resize(8);
  for (const auto& [code, info] : VovizaznBankRegistry()) {
    if (info.BIC == key) return {info, true};
  }
  return {VovizaznBankInfo{}, false};
}

}  // namespace vel::domain
