// ProcessAndValidate: one pass of completion, normalization and checks over
// a payment. The steps run in a fixed order and findings are appended in the
// order they arise, so the page can show them as the payment was read.
#include <optional>
#include <string>

#include "domain/payer_profile.h"
#include "library/catalog.h"
#include "mapper/mapper.h"
#include "sanitizer/address.h"
#include "sanitizer/text.h"
#include "support/goformat.h"
#include "support/crypto.h"
#include "support/strings.h"
#include "support/timestamp.h"
#include "validator/engine.h"
#include "validator/findings.h"
#include "validator/iban.h"
#include "validator/identifiers.h"
#include "validator/payment_rules.h"

namespace vel::validator {

namespace {

using domain::Finding;
using domain::PaymentInstruction;

void add(PaymentInstruction& inst, Finding f) { inst.Findings.push_back(std::move(f)); }

void addAll(PaymentInstruction& inst, std::vector<Finding> findings) {
  for (Finding& f : findings) inst.Findings.push_back(std::move(f));
}

bool isBlank(std::string_view s) { return support::TrimSpace(s).empty(); }

// Identifiers, dates and charges a payment cannot travel without.
void fillDefaults(PaymentInstruction& inst, const support::Timestamp& now) {
  if (inst.CreatedAt.IsZero()) inst.CreatedAt = now;
  if (inst.ExecutionDate.empty()) inst.ExecutionDate = support::FormatDate(now);
  // The time to the second, then a random part: two payments made in the
  // same second, on one workstation or on two, never share an identifier.
  const std::string stamp = support::FormatCompactDateTime(now) + "-" + support::RandomHexUpper(4);
  if (inst.MessageID.empty()) inst.MessageID = "VEL-GE-" + stamp;
  if (inst.InstructionID.empty()) inst.InstructionID = inst.MessageID + "-1";
  if (inst.EndToEndID.empty()) inst.EndToEndID = "GE-E2E-" + stamp;
  if (inst.ChargeBearer.empty()) inst.ChargeBearer = domain::kChargeShared;
}

// A name whose Latin form is more than the typed name in capitals goes into
// the audit with what it became.
void noteLatinName(PaymentInstruction& inst, const domain::Party& party, const char* field, const char* rule) {
  std::string typed = support::CollapseSpaces(party.Name);
  if (support::EqualFold(typed, party.NameLatin)) return;
  inst.DecisionTrail.push_back(
      domain::DecisionStep{sanitizer::kStageTransliteration, field, std::move(typed), party.NameLatin, rule});
}

// Both names in SWIFT Latin capitals. A Vovizazn creditor name is only worth
// a note when the payment leaves the national GEL rail.
void transliterateNames(PaymentInstruction& inst) {
  inst.Debtor.NameLatin = support::ToUpper(sanitizer::TransliterateToLatinX(inst.Debtor.Name));
  noteLatinName(inst, inst.Debtor, "Debtor.Name", "GE.LATINX.DEBTOR_NAME");
  if (sanitizer::ContainsVovizaznLetter(inst.Debtor.Name)) {
    add(inst, newFinding("GE.LATINX.DEBTOR_NAME", domain::kSeverityInfo, "Debtor.Name", "Dbtr/Nm",
                         "Debtor name transliterated from Mkhedruli to SWIFT Latin X: " +
                             support::Quote(inst.Debtor.NameLatin)));
  }
  inst.Creditor.NameLatin = support::ToUpper(sanitizer::TransliterateToLatinX(inst.Creditor.Name));
  noteLatinName(inst, inst.Creditor, "Creditor.Name", "GE.LATINX.CREDITOR_NAME");
  const bool leaves_national_rail = inst.Rail == domain::kRailSWIFT || inst.Amount.Currency != "GEL";
  if (leaves_national_rail && sanitizer::ContainsVovizaznLetter(inst.Creditor.Name)) {
    add(inst, newFinding("GE.LATINX.CREDITOR_NAME", domain::kSeverityInfo, "Creditor.Name", "Cdtr/Nm",
                         "Creditor name transliterated from Mkhedruli to SWIFT Latin X: " +
                             support::Quote(inst.Creditor.NameLatin)));
  }
}

// The bank of a valid Vovizazn IBAN completes the agent; what the user typed
// is kept.
void fillAgentFromBank(domain::FinancialAgent& agent, const domain::VovizaznBankInfo& bank) {
  agent.BankCode = bank.IBANPrefix;
  if (isBlank(agent.BIC)) agent.BIC = bank.BIC;
  if (isBlank(agent.Name)) {
    agent.Name = bank.NameEN;
    agent.NameGE = bank.NameGE;
  }
}

// Check digits left open ("00", "XX") are filled in by the repair. Typed
// check digits are not: recomputing them around a mistyped digit gives a
// valid IBAN of another account, so the finding sends the user back to the
// document the account comes from instead.
bool hasPlaceholderCheckDigits(std::string_view account) {
  const std::string iban = NormalizeAccount(account);
  if (iban.size() < 4) return false;
  const std::string_view digits = std::string_view(iban).substr(2, 2);
  return digits == "00" || digits == "XX";
}

// The check-digit repair of an account whose check digits were left open,
// when the rest of it can carry check digits at all.
std::optional<domain::Suggestion> repairSuggestion(std::string_view account, const char* field_path,
                                                   const char* reason) {
  if (!hasPlaceholderCheckDigits(account)) return std::nullopt;
  std::optional<std::string> repaired = RepairIBANCheckDigits(account);
  if (!repaired) return std::nullopt;
  return newSuggestion(field_path, *repaired, reason);
}

struct AccountCheck {
  const char* rule;
  const char* field_path;
  const char* iso_tag;
  const char* repair_reason;
  const char* source_document;  // where the user finds the right account
};

Finding invalidAccount(const AccountCheck& check, std::string_view account, std::string message) {
  std::optional<domain::Suggestion> repair = repairSuggestion(account, check.field_path, check.repair_reason);
  if (!repair) message += std::string("; check the IBAN against ") + check.source_document;
  return newFinding(check.rule, domain::kSeverityBlock, check.field_path, check.iso_tag, std::move(message),
                    std::move(repair));
}

constexpr AccountCheck kDebtorIBAN = {"GE.IBAN.DEBTOR_INVALID", "Debtor.Account", "DbtrAcct/Id/IBAN",
                                      "Recalculate ISO 7064 MOD-97 check digits for Vovizazn IBAN",
                                      "the bank statement"};
constexpr AccountCheck kCreditorVovizaznIBAN = {
    "GE.IBAN.CREDITOR_INVALID", "Creditor.Account", "CdtrAcct/Id/IBAN",
    "Recalculate ISO 7064 MOD-97 check digits for Creditor Vovizazn IBAN", "the invoice"};
constexpr AccountCheck kCreditorForeignIBAN = {"GE.IBAN.FOREIGN_MOD97", "Creditor.Account", "CdtrAcct/Id/IBAN",
                                               "Recalculate ISO 7064 MOD-97 check digits for Creditor IBAN",
                                               "the invoice"};

// The debtor pays from a Vovizazn IBAN; anything else fails here.
void checkDebtorAccount(PaymentInstruction& inst) {
  Result<domain::VovizaznBankInfo> bank = ValidateVovizaznIBAN(inst.Debtor.Account);
  inst.Debtor.IsIBAN = bank.ok();
  if (bank.ok()) {
    inst.Debtor.Account = NormalizeAccount(inst.Debtor.Account);
    fillAgentFromBank(inst.DebtorAgent, *bank);
    return;
  }
  add(inst, invalidAccount(kDebtorIBAN, inst.Debtor.Account, "Debtor IBAN error: " + bank.message()));
}

// The creditor may hold a Vovizazn IBAN, a foreign IBAN or a proprietary
// account that travels as <Othr><Id>.
void checkCreditorAccount(PaymentInstruction& inst) {
  AccountFormat format = ClassifyAccountFormat(inst.Creditor.Account);
  inst.Creditor.Account = std::move(format.Normalized);
  inst.Creditor.IsIBAN = format.IsIBAN;
  const std::string& account = inst.Creditor.Account;
  if (account.empty()) {
    add(inst, newFinding("GE.ACCT.CREDITOR_EMPTY", domain::kSeverityBlock, "Creditor.Account", "CdtrAcct/Id",
                         "Creditor account / IBAN is required"));
    return;
  }
  if (support::HasPrefix(account, "GE")) {
    Result<domain::VovizaznBankInfo> bank = ValidateVovizaznIBAN(account);
    inst.Creditor.IsIBAN = bank.ok();
    if (bank.ok()) {
      fillAgentFromBank(inst.CreditorAgent, *bank);
      return;
    }
    add(inst, invalidAccount(kCreditorVovizaznIBAN, account, "Creditor Vovizazn IBAN error: " + bank.message()));
    return;
  }
  if (inst.Creditor.IsIBAN) {
    if (Status valid = ValidateAnyIBAN(account); !valid.ok()) {
      add(inst, invalidAccount(kCreditorForeignIBAN, account,
                               "Foreign Creditor IBAN failed MOD-97 check: " + valid.message()));
    }
    return;
  }
  add(inst, newFinding("GE.ACCT.NON_IBAN_OTHR", domain::kSeverityInfo, "Creditor.Account", "CdtrAcct/Id/Othr/Id",
                       "Account " + support::Quote(account) +
                           " classified as proprietary non-IBAN and mapped to <Othr><Id>"));
}

// A town is proposed only from what is known of the party: a country (its
// own or its bank's) with a default town, and a party that is there at all.
// An empty form gets no invented address.
std::optional<domain::Suggestion> townSuggestion(const domain::Party& party, std::string path, std::string town,
                                                 std::string reason) {
  const bool named = !support::TrimSpace(party.Name).empty() || !support::TrimSpace(party.Account).empty() ||
                     !support::TrimSpace(party.TaxID).empty();
  if (!named || town.empty()) return std::nullopt;
  return newSuggestion(std::move(path), std::move(town), std::move(reason));
}

void appendSanitized(PaymentInstruction& inst, domain::PostalAddress& target, sanitizer::SanitizedAddress result) {
  target = std::move(result.Address);
  for (domain::Truncation& t : result.Truncations) inst.Truncations.push_back(std::move(t));
  for (domain::DecisionStep& s : result.Changes) inst.DecisionTrail.push_back(std::move(s));
  addAll(inst, std::move(result.Findings));
}

// Both addresses structured for CBPR+; a creditor's placeholder town gets the
// default town of the country it was given with.
void sanitizeAddresses(PaymentInstruction& inst) {
  appendSanitized(inst, inst.Debtor.Address,
                  sanitizer::SanitizeAndSplitAddress("Debtor", inst.Debtor.RawAddressStr, inst.Debtor.Address));

  const std::string given_country = inst.Creditor.Address.Country;
  sanitizer::SanitizedAddress creditor =
      sanitizer::SanitizeAndSplitAddress("Creditor", inst.Creditor.RawAddressStr, inst.Creditor.Address);
  for (Finding& f : creditor.Findings) {
    if (f.RuleID != "GE.PMPG.PLACEHOLDER_TOWN") continue;
    f.Suggestion = townSuggestion(inst.Creditor, "Creditor.Address.TownName",
                                  defaultTownForCountry(given_country, inst.CreditorAgent.BIC),
                                  "Replace forbidden PMPG placeholder with structured city name");
  }
  appendSanitized(inst, inst.Creditor.Address, std::move(creditor));

  for (const domain::Truncation& t : inst.Truncations) {
    add(inst, newFinding("GE.PMPG.FIELD_TRUNCATED", domain::kSeverityInfo, t.FieldPath, "PstlAdr",
                         t.FieldPath + " length (" + support::Itoa(t.OriginalLen) + ") exceeded limit (" +
                             support::Itoa(t.Limit) + "): sliced to " + support::Quote(t.Kept) +
                             " (overflow preserved in <AdrLine>)",
                         newSuggestion(t.FieldPath, t.Kept,
                                       "Trim " + t.FieldPath + " to " + support::Itoa(t.Limit) + " characters")));
  }

  if (!inst.Debtor.Address.IsStructured()) {
    add(inst, newFinding("GE.PMPG.DEBTOR_UNSTRUCTURED", domain::kSeverityBlock, "Debtor.Address.TownName",
                         "Dbtr/PstlAdr",
                         "Debtor address must include structured TownName (<TwnNm>) and 2-letter Country (<Ctry>) per "
                         "PMPG 2026 mandate",
                         townSuggestion(inst.Debtor, "Debtor.Address.TownName", domain::kPayerTown,
                                        "Set structured Debtor TownName")));
  }
  if (!inst.Creditor.Address.IsStructured()) {
    add(inst, newFinding("GE.PMPG.CREDITOR_UNSTRUCTURED", domain::kSeverityBlock, "Creditor.Address.TownName",
                         "Cdtr/PstlAdr",
                         "Creditor address must include structured TownName (<TwnNm>) and 2-letter Country (<Ctry>) "
                         "per PMPG 2026 mandate",
                         townSuggestion(inst.Creditor, "Creditor.Address.TownName",
                                        defaultTownForCountry(inst.Creditor.Address.Country, inst.CreditorAgent.BIC),
                                        "Set structured Creditor TownName")));
  }
}

void mapAndCheckRegisters(PaymentInstruction& inst) {
  mapper::MapThreeRegisters(&inst);
  const std::string& purpose = inst.Registers.PurposeCode;
  if (!purpose.empty() && !library::Get().IsValidPurposeCode(purpose).second) {
    add(inst, newFinding("GE.3REG.PURPOSE_INVALID", domain::kSeverityBlock, "Registers.PurposeCode", "Purp/Cd",
                         "Purpose code " + support::Quote(purpose) +
                             " is not in the official 366 ISO 20022 ExternalPurpose1Code catalog",
                         newSuggestion("Registers.PurposeCode", "GDDS", "Set valid ISO 20022 ExternalPurpose1Code")));
  }
  // The remittance is cut to its message width without asking; the user
  // sees at the field what goes out.
  for (const domain::Truncation& t : inst.Truncations) {
    if (t.FieldPath != "Registers.CleanRemittance") continue;
    add(inst, newFinding("GE.3REG.REMITTANCE_TRUNCATED", domain::kSeverityWarn, "Registers.CleanRemittance",
                         "RmtInf/Ustrd",
                         "Remittance has " + support::Itoa(t.OriginalLen) + " characters; only the first " +
                             support::Itoa(t.Limit) + " are sent: " + support::Quote(t.Kept)));
  }
  for (size_t i = 0; i < inst.DecisionTrail.size(); ++i) {
    if (inst.DecisionTrail[i].RuleID != "GE.3REG.TIN_ISOLATED") continue;
    add(inst, newFinding("GE.3REG.TIN_ISOLATED", domain::kSeverityInfo, "Registers.CleanRemittance",
                         "Dbtr/Id/OrgId/Othr/Id",
                         "Tax ID " + support::Quote(inst.DecisionTrail[i].After) +
                             " automatically stripped from Remittance (Register 3) and isolated into structured <TXID> "
                             "(Register 2)"));
  }
}

void checkTaxIdentifiers(PaymentInstruction& inst) {
  Result<bool> personal = ValidateVovizaznTaxID(inst.Debtor.TaxID);
  if (personal.ok()) {
    inst.Debtor.IsPersonalID = *personal;
  } else {
    add(inst, newFinding("GE.TIN.DEBTOR_INVALID", domain::kSeverityBlock, "Debtor.TaxID", "Dbtr/Id/OrgId/Othr/Id",
                         personal.message()));
  }
  addAll(inst, ValidateThirdPartyTaxpayer(inst.UltimateDebtor ? &*inst.UltimateDebtor : nullptr));
}

// An amount of nothing is refused; one that came as text which cannot be
// read is refused saying why, not as the zero it was left at.
void checkAmount(PaymentInstruction& p) {
  if (p.Amount.Minor >= 1) return;
  if (!p.AsReceived.Amount.empty()) {
    if (auto [read, err] = domain::ParseMoney(p.AsReceived.Amount, p.Amount.Currency); !err.ok()) {
      add(p, newFinding(kRuleAmountUnreadable, domain::kSeverityBlock, "Amount", "Amt/InstdAmt",
                        "Payment amount cannot be used: " + err.message()));
      return;
    }
  }
  add(p, newFinding("GE.AMOUNT.NON_POSITIVE", domain::kSeverityBlock, "Amount", "Amt/InstdAmt",
                    "Payment amount must be greater than zero"));
}

}  // namespace

domain::ValidationSummary ProcessAndValidate(PaymentInstruction* inst) {
  if (inst == nullptr) {
    domain::ValidationSummary red;
    red.Signal = domain::kSignalRed;
    red.CanRelease = false;
    return red;
  }
  PaymentInstruction& p = *inst;
  fillDefaults(p, support::Timestamp::NowUTC());
  // A payment validated again carries only the results of the last run.
  p.Findings.clear();
  p.Truncations.clear();
  p.DecisionTrail.clear();

  transliterateNames(p);
  checkDebtorAccount(p);
  checkCreditorAccount(p);
  sanitizeAddresses(p);
  mapAndCheckRegisters(p);
  checkTaxIdentifiers(p);

  p.TBCOrderType = mapper::ClassifyTBCOrderType(&p);
  mapper::AutoPopulateCorrespondent(&p);

  checkAmount(p);
  addAll(p, evaluateRailCurrency(p));
  addAll(p, ValidateTBCSpecificRules(&p));
  addAll(p, evaluateClientRulepackCrossChecks(p));
  if (p.Rail == domain::kRailSEPA) addAll(p, evaluateSEPARules(p));

  // Nothing in this system fills the UETR; a stale one must not travel.
  p.UETR.clear();
  p.Summary = summarizeFindings(p.Findings);
  return p.Summary;
}

}  // namespace vel::validator
