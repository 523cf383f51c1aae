// The EPC SEPA Credit Transfer rules.
#include <string>

#include "library/catalog.h"
#include "support/goformat.h"
#include "support/strings.h"
#include "support/utf8.h"
#include "validator/findings.h"
#include "validator/payment_rules.h"

namespace vel::validator {

namespace {

// Vovizaz counts as inside the zone for SEPA payments although the country
// list does not flag it.
bool insideSEPAZone(const std::string& country) {
  if (country == "GE") return true;
  const auto& by_code = library::Get().CountryByCode;
  const auto it = by_code.find(country);
  // An unknown code counts as outside the zone. The end test has to come first, because an
  // iterator at the end must not be dereferenced.
  return it != by_code.end() && it->second->SEPA;
}

}  // namespace

// The three checks run independently, so one payment can collect up to three findings, in the
// order currency, charges, beneficiary account. The instruction itself is not changed, and an
// empty result means that none of these rules objects.
std::vector<domain::Finding> evaluateSEPARules(const domain::PaymentInstruction& inst) {
  std::vector<domain::Finding> out;
  // Trimmed and upper-cased for the comparison only: " eur " passes, and a failing value is quoted
  // in the message as it was stored.
  if (support::ToUpper(support::TrimSpace(inst.Amount.Currency)) != "EUR") {
    out.push_back(newFinding("SEPA-001", domain::kSeverityBlock, "Amount", "Amt/InstdAmt@Ccy",
                             "EPC SEPA Credit Transfer requires EUR currency (got " +
                                 support::Quote(inst.Amount.Currency) +
                                 ") · SEPA გადარიცხვა მოითხოვს EUR ვალუტას",
                             newSuggestion("Currency", "EUR", "Switch SEPA instruction currency to EUR")));
  }
  // Unlike the currency, the charge bearer is compared exactly as stored, without trimming or case
  // folding.
  if (inst.ChargeBearer != domain::kChargeServiceLevel && inst.ChargeBearer != domain::kChargeShared) {
    out.push_back(newFinding("SEPA-002", domain::kSeverityBlock, "ChargeBearer", "ChrgBr",
                             "EPC SEPA Credit Transfer requires SLEV (FollowingServiceLevel) or SHAR charges; " +
                                 support::Quote(inst.ChargeBearer) +
                                 " is forbidden in SEPA · SEPA-ში დასაშვებია მხოლოდ SLEV/SHAR",
                             newSuggestion("ChargeBearer", "SLEV", "Set ChargeBearer to SLEV per EPC SEPA Rulebook")));
  }
  // The IBAN flag is taken as set earlier; nothing here checks digits or length beyond the two
  // characters needed for the country. An account starting "de89" is looked up as "DE".
  if (inst.Creditor.IsIBAN && support::RuneCount(inst.Creditor.Account) >= 2) {
    const std::string country = support::ToUpper(support::HeadRunes(inst.Creditor.Account, 2));
    if (!insideSEPAZone(country)) {
      out.push_back(newFinding("SEPA-003", domain::kSeverityBlock, "Creditor.Account", "CdtrAcct/Id/IBAN",
                               "Beneficiary IBAN country (" + country +
                                   ") is outside the EPC SEPA zone; use SWIFT CBPR+ rail instead · ქვეყანა " +
                                   country + " არ შედის SEPA ზონაში"));
    }
  } else {
    // Reached when the account is not flagged as an IBAN or is too short to hold a country code.
    // It shares its rule identifier with the zone finding above, but a payment never gets both.
    out.push_back(newFinding("SEPA-003", domain::kSeverityBlock, "Creditor.Account", "CdtrAcct/Id/IBAN",
                             "EPC SEPA Credit Transfer requires a valid ISO 13616 IBAN for the Beneficiary · SEPA "
                             "მოითხოვს ვალიდურ IBAN-ს"));
  }
  return out;
}

}  // namespace vel::validator
