#include <string>

#include "m2m/bic_directory.h"
#include "m2m/routing.h"
#include "phases/pipeline.h"
#include "support/goformat.h"
#include "support/strings.h"
#include "validator/engine.h"

namespace vel::phases {

using domain::PaymentInstruction;

namespace {

constexpr double kConfidenceThreshold = 0.8;

// The creditor bank's name, and the creditor's country and town where the
// form left them empty, from the directory row of the creditor agent's BIC.
// The bank's town stands in only for a creditor with no address of its own:
// beside a street it would place the creditor in the bank's town.
void completeFromBICDirectory(PaymentInstruction& p) {
  if (p.CreditorAgent.BIC.empty()) return;
  auto [entry, found] = m2m::LookupBIC(p.CreditorAgent.BIC);
  if (!found) return;
  if (p.CreditorAgent.Name.empty()) p.CreditorAgent.Name = entry.BankName;
  domain::PostalAddress& address = p.Creditor.Address;
  if (address.Country.empty() && !entry.Country.empty()) address.Country = entry.Country;
  const bool own_address = !address.StreetName.empty() || !address.Building.empty() || !address.PostCode.empty() ||
                           !support::TrimSpace(p.Creditor.RawAddressStr).empty();
  if (address.TownName.empty() && !own_address && !entry.City.empty()) address.TownName = entry.City;
}

void warnLowConfidence(PaymentInstruction& p, double confidence, const char* rule, const char* party,
                       const char* field_path, const char* iso_tag) {
  if (!(confidence > 0 && confidence < kConfidenceThreshold)) return;
  domain::Finding f;
  f.RuleID = rule;
  f.Severity = domain::kSeverityWarn;
  f.FieldPath = field_path;
  f.IsoTag = iso_tag;
  f.Message = std::string(party) + " address parser confidence is " +
              support::FormatFloat(confidence * 100, 'f', 0) +
              "% (< 80% threshold); verify street and postcode";
  p.Findings.push_back(std::move(f));
}

}  // namespace

ValidationOutcome Phase2Validate(PaymentInstruction* inst, double address_conf_dbtr, double address_conf_cdtr) {
  ValidationOutcome out;
  if (inst == nullptr) {
    out.Summary = validator::ProcessAndValidate(nullptr);
    out.RoutingPlan = m2m::BuildRoutingChain(nullptr);
    return out;
  }
  completeFromBICDirectory(*inst);
  out.Summary = validator::ProcessAndValidate(inst);
  out.RoutingPlan = m2m::BuildRoutingChain(inst);
  warnLowConfidence(*inst, address_conf_dbtr, kRuleConfidenceLowDebtor, "Debtor", "Debtor.Address", "Dbtr/PstlAdr");
  warnLowConfidence(*inst, address_conf_cdtr, kRuleConfidenceLowCreditor, "Creditor", "Creditor.Address",
                    "Cdtr/PstlAdr");
  out.NineBlocks = buildNineBlocks(inst);
  return out;
}

}  // namespace vel::phases
