/*
 * Condenses a payment's findings into nine numbered checks for display. Apart from the first, each
 * check names rule ID prefixes: a BLOCK finding under one of them fails it and supplies the text,
 * otherwise a summary of the payment's own data is shown with a check mark. Nothing is validated
 * here, so the findings must be recorded on the payment beforehand.
 */
#include <initializer_list>
#include <string>
#include <string_view>

#include "phases/pipeline.h"
#include "support/strings.h"

namespace vel::phases {

using domain::PaymentInstruction;

namespace {

constexpr const char* kValidMark = " \u2713";  // a space and a check mark
constexpr const char* kDot = " \u00B7 ";       // a middle dot between spaces

// The first BLOCK finding whose rule ID starts with one of the prefixes.
const domain::Finding* firstBlocking(const PaymentInstruction& p, std::initializer_list<std::string_view> prefixes) {
  // The order of the findings decides, not that of the prefixes. The returned pointer refers into
  // p.Findings and holds only while that vector is unchanged.
  for (const domain::Finding& f : p.Findings) {
    // Findings of other severities, such as INFO, do not fail a check.
    if (f.Severity != domain::kSeverityBlock) continue;
    for (std::string_view prefix : prefixes) {
      if (support::HasPrefix(f.RuleID, prefix)) return &f;
    }
  }
  return nullptr;
}

NineBlockCheck block(const PaymentInstruction& p, int64_t number, const char* name,
                     std::initializer_list<std::string_view> prefixes, const std::string& summary) {
  if (const domain::Finding* f = firstBlocking(p, prefixes)) {
    return {number, name, false, f->Message.empty() ? "Validation failed" : f->Message};
  }
  return {number, name, true, summary + kValidMark};
}

// Empty parts keep their separators: country "GE" with neither town nor street gives "GE /  / ".
std::string addressSummary(const domain::PostalAddress& a) {
  return a.Country + " / " + a.TownName + " / " + a.StreetName;
}

}  // namespace

std::vector<NineBlockCheck> buildNineBlocks(const PaymentInstruction* inst) {
  // Without a payment the list is empty, rather than nine failed checks.
  if (inst == nullptr) return {};
  const PaymentInstruction& p = *inst;
  std::vector<NineBlockCheck> blocks;
  blocks.reserve(9);
  const char* first = "BLOCK 1 \u00B7 Document / EndToEndID";
  // This check looks at the field itself and not at the findings.
  blocks.push_back(p.EndToEndID.empty() ? NineBlockCheck{1, first, false, "EndToEndID missing"}
                                        : NineBlockCheck{1, first, true, p.EndToEndID + kValidMark});
  blocks.push_back(block(p, 2, "BLOCK 2 \u00B7 Originator Name & s/k (TXID)", {"PRTY-002", "GE.TIN.DEBTOR"},
                         p.Debtor.NameLatin + " (" + p.Registers.DebtorTaxID + ")"));
  blocks.push_back(block(p, 3, "BLOCK 3 \u00B7 Originator PMPG Structured Address",
                         {"GE.PMPG.DEBTOR", "GE.PMPG.PLACEHOLDER"}, addressSummary(p.Debtor.Address)));
  blocks.push_back(
      block(p, 4, "BLOCK 4 \u00B7 Originator Vovizazn IBAN (MOD-97)", {"GE.IBAN.DEBTOR"}, p.Debtor.Account));
  blocks.push_back(block(p, 5, "BLOCK 5 \u00B7 Originator Bank BIC", {"BIC-006"},
                         p.DebtorAgent.BIC + " (" + p.DebtorAgent.Name + ")"));
  blocks.push_back(block(p, 6, "BLOCK 6 \u00B7 Beneficiary Name", {"PRTY-001"}, p.Creditor.NameLatin));
  blocks.push_back(block(p, 7, "BLOCK 7 \u00B7 Beneficiary PMPG Structured Address",
                         {"GE.PMPG.CREDITOR", "GE.PMPG.COUNTRY_INVALID"}, addressSummary(p.Creditor.Address)));
  blocks.push_back(block(p, 8, "BLOCK 8 \u00B7 Beneficiary Account (IBAN 89 / Othr)",
                         {"GE.IBAN.CREDITOR", "GE.IBAN.FOREIGN_MOD97", "GE.ACCT.CREDITOR"}, p.Creditor.Account));
  // Three concerns share this check. If several are blocked, only the message of the earliest
  // finding is shown.
  blocks.push_back(block(p, 9, "BLOCK 9 \u00B7 Beneficiary BIC, Charges & 3-Registers",
                         {"GE.TBC.FX_BANK_BIC", "BIC-005", "GE.TBC.FEE_BEN"},
                         p.CreditorAgent.BIC + kDot + p.ChargeBearer + kDot + p.Registers.PurposeCode));
  return blocks;
}

}  // namespace vel::phases
