// The clearing rail against the payment's currency: the national systems
// (ATS, the DLT sandbox) settle lari only and SEPA settles euro only, so a
// payment whose rail cannot carry its currency is stopped before the bank
// sees it, with the rail that fits as the fix. The fee tariff, the order
// type and the journal all follow the rail, so a wrong one would misstate
// them too.
#include <string>

#include "support/strings.h"
#include "validator/findings.h"
#include "validator/payment_rules.h"

namespace vel::validator {

namespace {

// The one currency a rail carries; empty for a rail that carries any.
std::string currencyOfRail(const std::string& rail) {
  if (rail == domain::kRailATS || rail == domain::kRailDLT) return "GEL";
  if (rail == domain::kRailSEPA) return "EUR";
  return "";
}

}  // namespace

std::string RailForCurrency(std::string_view currency, std::string_view creditor_country) {
  const std::string country = support::ToUpper(support::TrimSpace(creditor_country));
  const bool domestic = country.empty() || country == "GE";
  return support::ToUpper(support::TrimSpace(currency)) == "GEL" && domestic ? domain::kRailATS
                                                                             : domain::kRailSWIFT;
}

std::vector<domain::Finding> evaluateRailCurrency(const domain::PaymentInstruction& inst) {
  std::vector<domain::Finding> out;
  const std::string rail = support::ToUpper(support::TrimSpace(inst.Rail));
  const std::string carried = currencyOfRail(rail);
  const std::string currency = support::ToUpper(support::TrimSpace(inst.Amount.Currency));
  if (carried.empty() || currency.empty() || currency == carried) return out;
  const std::string fits = RailForCurrency(currency, inst.Creditor.Address.Country);
  out.push_back(newFinding(
      kRuleRailCurrency, domain::kSeverityBlock, "Rail", "PmtTpInf/SvcLvl",
      "Rail " + rail + " carries " + carried + " only; a " + currency + " payment cannot be sent on it",
      newSuggestion("Rail", fits, "Send " + currency + " over " + fits)));
  return out;
}

}  // namespace vel::validator
