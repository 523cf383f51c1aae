// The client rulepack: 48 rules with their levels, fields, sources and
// effective dates, each explained in English, Russian and Vovizazn.
#include <map>

#include "library/tables.h"

namespace vel::library {

namespace {

// Each column is a plain C string that buildRules copies into a std::string of ClientRuleDef, so a
// row must fill every column: a null pointer cannot be turned into a std::string.
struct RuleRow {
  // The join key to the text tables. It must match the ID there character for character, because
  // the lookup in buildRules is an exact map search.
  const char* ID;
  const char* Level;
  const char* Field;
  const char* Source;
  const char* EffectiveFrom;
};

// The order of these rows is the order of the finished table, since buildRules walks them from top
// to bottom and sorts nothing. PRTY-004, for example, comes after COUNTRY-CRD and not next to
// PRTY-003, so a reader must not assume ascending IDs.
const RuleRow kRules[] = {
    {"ADDR-001", "red", "creditorAddress", "CBPR+ SR2026 / NBG Montran ATS", "2026-11-14"},
    {"ADDR-002", "yellow", "creditorAddress", "CBPR+ SR2026", "2026-11-14"},
    {"ADDR-003", "red", "debtorAddress", "CBPR+ SR2026 / NBG Montran ATS", "2026-11-14"},
    {"ADDR-004", "yellow", "debtorAddress", "CBPR+ SR2026", "2026-11-14"},
    {"PURP-001", "yellow", "purposeCode", "ISO 20022 ExternalPurpose1Code", ""},
    {"PURP-002", "red", "purposeCode", "ISO 20022 ExternalPurpose1Code", ""},
    {"IBAN-001", "red", "creditorIBAN", "ISO 13616", ""},
    {"IBAN-002", "yellow", "creditorIBAN", "ISO 13616", ""},
    {"IBAN-003", "red", "debtorIBAN", "ISO 13616 / NBG", ""},
    {"IBAN-004", "yellow", "debtorIBAN", "ISO 13616", ""},
    {"BIC-001", "red", "creditorBIC", "ISO 9362", ""},
    {"BIC-002", "yellow", "creditorBIC", "ISO 9362", ""},
    {"BIC-003", "red", "debtorBIC", "ISO 9362", ""},
    {"BIC-004", "yellow", "debtorBIC", "ISO 9362", ""},
    {"BIC-005", "red", "creditorBIC", "ISO 9362 + ISO 13616", ""},
    {"BIC-006", "red", "debtorBIC", "ISO 9362 + ISO 13616", ""},
    {"PRTY-001", "red", "creditorName", "CBPR+", ""},
    {"PRTY-002", "red", "debtorName", "CBPR+", ""},
    {"PRTY-003", "yellow", "creditorName", "CBPR+", ""},
    {"IDNT-002", "yellow", "endToEndId", "CBPR+", ""},
    {"RMTI-001", "yellow", "remittanceInfo", "CBPR+", ""},
    {"RMTI-002", "yellow", "remittanceInfo", "CBPR+", ""},
    {"AMNT-001", "red", "amount", "ISO 4217", ""},
    {"AMNT-002", "red", "currency", "ISO 4217", ""},
    {"AMNT-003", "yellow", "amount", "ISO 4217", ""},
    {"CHRG-001", "red", "chargeBearer", "ISO 20022 ChargeBearerType1Code", ""},
    {"CHRG-002", "red", "chargeBearer", "ISO 20022 ChargeBearerType1Code / TBC", ""},
    {"EXEC-001", "yellow", "executionDate", "pain.001.001.09", ""},
    {"INV-001", "yellow", "invoiceNumber", "internal", ""},
    {"XBRD-001", "info", "creditorCountry", "internal", ""},
    {"DOCS-001", "yellow", "amount", "internal", ""},
    {"RISK-001", "yellow", "creditorCountry", "internal", ""},
    {"SANC-001", "yellow", "sanctionsHit", "internal", ""},
    {"COUNTRY-DEB", "red", "debtorCountry", "ISO 3166-1 / core structure", ""},
    {"COUNTRY-CRD", "red", "creditorCountry", "ISO 3166-1 / core structure", ""},
    {"PRTY-004", "red", "debtorName", "VEL-TIRA", ""},
    {"PRTY-005", "red", "creditorName", "VEL-TIRA", ""},
    {"ADDR-005", "red", "debtorAddress", "VEL-TIRA / PMPG 2026", ""},
    {"ADDR-006", "red", "creditorAddress", "VEL-TIRA / PMPG 2026", ""},
    {"PRTY-006", "yellow", "debtorName", "SWIFT MT field width", ""},
    {"PRTY-007", "yellow", "creditorName", "SWIFT MT field width", ""},
    {"RMTI-003", "yellow", "remittanceInfo", "ISO 20022 field width", ""},
    {"PRTY-008", "info", "debtorName", "SWIFT MT field width", ""},
    {"PRTY-009", "info", "creditorName", "SWIFT MT field width", ""},
    {"RMTI-004", "info", "remittanceInfo", "ISO 20022 field width", ""},
    {"SEPA-001", "red", "currency", "EPC SEPA Credit Transfer Rulebook / NBG SEPA", ""},
    {"SEPA-002", "red", "chargeBearer", "EPC SEPA Credit Transfer Rulebook", ""},
    {"SEPA-003", "red", "creditorIBAN", "EPC SEPA + ISO 13616", ""},
};

// Indexes one language's rows by rule ID, so that buildRules can find a text without scanning the
// list for each rule. Keys are std::string, so the characters are compared and not the pointers.
// If an ID occurs twice, the later row replaces the earlier one.
std::map<std::string, ClientRuleText> textsOf(const std::vector<RuleTextRow>& rows) {
  std::map<std::string, ClientRuleText> byID;
  for (const auto& r : rows) byID[r.ID] = {r.Title, r.Why, r.Fix, r.Note};
  return byID;
}

std::vector<ClientRuleDef> buildRules() {
  // The three indexes are built once, before the loop over the rules. The tag beside each index
  // becomes the key in ClientRuleDef::Text, so a further language needs a pair here as well as its
  // own text table.
  const std::pair<const char*, std::map<std::string, ClientRuleText>> languages[] = {
      {"en", textsOf(RuleTextsEN())}, {"ru", textsOf(RuleTextsRU())}, {"ka", textsOf(RuleTextsKA())}};
  std::vector<ClientRuleDef> rules;
  rules.reserve(std::size(kRules));
  for (const auto& r : kRules) {
    // The values follow the declaration order of ClientRuleDef. Text starts as an empty map and is
    // filled below.
    ClientRuleDef def{r.ID, r.Level, r.Field, r.Source, r.EffectiveFrom, {}};
    for (const auto& [lang, texts] : languages) {
      // A language that has no text for this rule gets no key at all, so readers of Text must
      // allow for a missing language. A text row whose ID is not in kRules is never looked up and
      // has no effect.
      if (auto t = texts.find(def.ID); t != texts.end()) def.Text[lang] = t->second;
    }
    rules.push_back(std::move(def));
  }
  return rules;
}

}  // namespace

const std::vector<ClientRuleDef>& ClientRuleTable() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and later calls cost nothing. The language makes this initialisation run once even when
  // several threads call at the same time.
  static const std::vector<ClientRuleDef> rules = buildRules();
  return rules;
}

}  // namespace vel::library
