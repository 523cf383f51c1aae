// The correspondent (intermediary) bank of payments that leave the national
// GEL rail, from the debtor bank's primary correspondents.
#include <map>
#include <string>

#include "domain/bank_registry.h"
#include "mapper/mapper.h"
#include "support/strings.h"

namespace vel::mapper {

namespace {

// Display names of the correspondents the registry refers to; any other BIC
// stands as its own name.
const std::map<std::string, std::string, std::less<>>& knownCorrespondentNames() {
  static const std::map<std::string, std::string, std::less<>> names = {
      {"CHASUS33", "JPMORGAN CHASE BANK, N.A. (NEW YORK)"},
      {"CITIUS33", "CITIBANK, N.A. (NEW YORK)"},
      {"COBADEFF", "COMMERZBANK AG (FRANKFURT)"},
      {"DEUTDEDD", "DEUTSCHE BANK AG (FRANKFURT)"},
      {"DEUTDEFF", "DEUTSCHE BANK AG (FRANKFURT)"},
      {"ICBKCNBJ", "INDUSTRIAL AND COMMERCIAL BANK OF CHINA (BEIJING)"},
      {"ISBKTRIS", "TURKIYE IS BANKASI A.S. (ISTANBUL)"},
  };
  return names;
}

}  // namespace

void AutoPopulateCorrespondent(domain::PaymentInstruction* inst) {
  if (inst == nullptr || inst->IntermediaryAgt.has_value()) return;
  if (inst->Rail != domain::kRailSWIFT && inst->Amount.Currency == "GEL") return;

  auto [bank, found] = domain::LookupBankByPrefix(inst->DebtorAgent.BankCode);
  if (!found) std::tie(bank, found) = domain::LookupBankByBIC(inst->DebtorAgent.BIC);
  if (!found || bank.PrimaryCorrs == nullptr) return;

  const auto corr = bank.PrimaryCorrs->find(inst->Amount.Currency);
  if (corr == bank.PrimaryCorrs->end() || corr->second.empty()) return;
  const std::string& bic = corr->second;
  // The beneficiary's bank is the correspondent itself: nothing in between.
  if (support::HasPrefix(support::ToUpper(inst->CreditorAgent.BIC), bic)) return;

  domain::FinancialAgent agent;
  agent.BIC = bic;
  const auto& names = knownCorrespondentNames();
  const auto name = names.find(bic);
  agent.Name = name != names.end() ? name->second : bic;
  inst->DecisionTrail.push_back(
      domain::DecisionStep{"mapper:correspondent", "IntermediaryAgt.BIC", "", bic, kRuleIntermediaryAdded});
  inst->IntermediaryAgt = std::move(agent);
}

}  // namespace vel::mapper
