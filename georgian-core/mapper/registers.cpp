// The three registers: purpose, tax identifiers and the clean remittance.
#include <string>

#include "library/catalog.h"
#include "mapper/identifier_patterns.h"
#include "mapper/mapper.h"
#include "sanitizer/text.h"
#include "support/strings.h"
#include "support/utf8.h"

namespace vel::mapper {

namespace {

constexpr const char* kStageRegisters = "mapper:3reg";
constexpr const char* kStageTranslit = "sanitizer:translit";

void addStep(domain::PaymentInstruction& inst, const char* stage, const char* field, std::string before,
             std::string after, const char* rule) {
  inst.DecisionTrail.push_back(domain::DecisionStep{stage, field, std::move(before), std::move(after), rule});
}

bool isBlank(std::string_view s) { return support::TrimSpace(s).empty(); }

// Lifts labelled tax identifiers out of the working text: a company code
// (recorded as a decision) and a personal number. Either fills the debtor's
// identifier only when the debtor has none.
void isolateTaxIdentifiers(domain::PaymentInstruction& inst, std::string& text) {
  std::string digits;
  if (RE2::PartialMatch(text, labelledTINPattern(), &digits)) {
    if (isBlank(inst.Debtor.TaxID)) inst.Debtor.TaxID = digits;
    RE2::GlobalReplace(&text, labelledTINPattern(), "");
    text = normalizeSpaces(text);
    addStep(inst, kStageRegisters, "Registers.DebtorTaxID", inst.RawRemittance, digits, "GE.3REG.TIN_ISOLATED");
  }
  if (RE2::PartialMatch(text, labelledPersonalNumberPattern(), &digits)) {
    RE2::GlobalReplace(&text, labelledPersonalNumberPattern(), "");
    text = normalizeSpaces(text);
    if (isBlank(inst.Debtor.TaxID)) {
      inst.Debtor.TaxID = digits;
      inst.Debtor.IsPersonalID = true;
    }
  }
}

// A labelled treasury code marks a budget payment and names its receiver;
// the code stays in the text. A budget payment without receiver goes to the
// unified budget code.
bool resolveBudgetReceiver(domain::PaymentInstruction& inst, std::string_view text) {
  bool budget = isStateTreasuryPayment(&inst);
  std::string code;
  if (RE2::PartialMatch(text, labelledTreasuryCodePattern(), &code)) {
    budget = true;
    if (isBlank(inst.Creditor.TaxID)) inst.Creditor.TaxID = code;
  }
  if (budget && isBlank(inst.Creditor.TaxID)) inst.Creditor.TaxID = kDefaultTreasuryCode;
  return budget;
}

void mapPurpose(domain::PaymentInstruction& inst, bool budget) {
  const library::Catalog& catalog = library::Get();
  domain::ThreeRegisters& reg = inst.Registers;
  std::string purpose = support::ToUpper(support::TrimSpace(reg.PurposeCode));
  std::string category = support::ToUpper(support::TrimSpace(reg.CategoryPurpose));
  if (purpose.empty()) {
    library::DetectedPurpose detected = catalog.DetectPurposeFromNarrative(inst.RawRemittance, budget);
    purpose = detected.Code;
    addStep(inst, kStageRegisters, "Registers.PurposeCode", "", purpose, "GE.3REG.PURPOSE_AUTO");
    if (category.empty()) category = std::move(detected.CategoryPurpose);
  }
  // An unknown code is kept: the validation engine reports it.
  if (auto [entry, known] = catalog.IsValidPurposeCode(purpose); known) {
    reg.PurposeName = entry.Name + " — " + entry.Definition;
    if (category.empty()) category = entry.CategoryPurpose;
  }
  reg.PurposeCode = std::move(purpose);
  reg.CategoryPurpose = category.empty() ? "SUPP" : std::move(category);
}

void mapTaxRegister(domain::PaymentInstruction& inst, bool budget) {
  domain::ThreeRegisters& reg = inst.Registers;
  reg.DebtorTaxID = std::string(support::TrimSpace(inst.Debtor.TaxID));
  reg.CreditorTaxID = std::string(support::TrimSpace(inst.Creditor.TaxID));
  if (budget) {
    reg.TreasuryCode = reg.CreditorTaxID;
    const library::Catalog& catalog = library::Get();
    if (auto it = catalog.TreasuryByCode.find(reg.TreasuryCode); it != catalog.TreasuryByCode.end()) {
      reg.TreasuryName = it->second->NameEN + " (" + it->second->NameKA + ")";
    }
  }
  if (inst.UltimateDebtor) reg.UltimateTaxID = std::string(support::TrimSpace(inst.UltimateDebtor->TaxID));
}

// Text that leaves the national GEL rail travels in Latin capitals; the bank
// takes at most 140 characters.
void finishRemittance(domain::PaymentInstruction& inst, std::string text) {
  const bool leaves_national_rail = inst.Rail == domain::kRailSWIFT || inst.Amount.Currency != "GEL";
  if (leaves_national_rail && sanitizer::ContainsVovizaznLetter(text)) {
    std::string latin = support::ToUpper(sanitizer::TransliterateToLatinX(text));
    addStep(inst, kStageTranslit, "Registers.CleanRemittance", text, latin, "GE.LATINX.REMITTANCE");
    text = std::move(latin);
  }
  if (const size_t length = support::RuneCount(text); length > static_cast<size_t>(kCleanRemittanceLimit)) {
    std::string kept = sanitizer::SliceRunes(text, kCleanRemittanceLimit);
    inst.Truncations.push_back(domain::Truncation{"Registers.CleanRemittance", text, kept,
                                                  static_cast<int64_t>(length), kCleanRemittanceLimit});
    text = std::move(kept);
  }
  inst.Registers.CleanRemittance = std::move(text);
}

}  // namespace

void MapThreeRegisters(domain::PaymentInstruction* inst) {
  if (inst == nullptr) return;
  std::string text(support::TrimSpace(inst->RawRemittance));
  isolateTaxIdentifiers(*inst, text);
  const bool budget = resolveBudgetReceiver(*inst, text);
  mapPurpose(*inst, budget);
  mapTaxRegister(*inst, budget);
  finishRemittance(*inst, std::move(text));
}

}  // namespace vel::mapper
