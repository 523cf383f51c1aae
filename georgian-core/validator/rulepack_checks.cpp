// The client rulepack rules that the system evaluates itself.
#include <optional>
#include <string>

#include "support/goformat.h"
#include "support/strings.h"
#include "support/utf8.h"
#include "validator/findings.h"
#include "validator/identifiers.h"
#include "validator/payment_rules.h"

namespace vel::validator {

namespace {

// CBPR+ and MT party-name width.
constexpr size_t kNameWidth = 70;

// The texts and identifiers that differ between the two parties, so that checkName holds the logic
// once for both.
struct NameRule {
  const char* missing_rule;
  const char* missing_message;
  const char* width_rule;
  // Passed to Sprintf with a single int, so each text needs exactly one %d.
  const char* width_format;  // %d: the Latin name's length
  const char* field_path;
  const char* iso_tag;
};

constexpr NameRule kDebtorName = {"PRTY-002", "Sender (Debtor) name is missing or shorter than 2 characters",
                                  "PRTY-006", "Sender name length (%d) exceeds 70-char CBPR+ / MT width limit",
                                  "Debtor.Name", "Dbtr/Nm"};
constexpr NameRule kCreditorName = {"PRTY-001", "Receiver (Creditor) name is missing or shorter than 2 characters",
                                    "PRTY-007", "Receiver name length (%d) exceeds 70-char CBPR+ / MT width limit",
                                    "Creditor.Name", "Cdtr/Nm"};

// Presence is judged on the original name and width on its Latin form, both counted in characters
// rather than bytes. A missing name returns early, so a party gets at most one finding here: one
// character blocks, 70 Latin characters pass and 71 give a warning.
void checkName(const domain::Party& party, const NameRule& rule, std::vector<domain::Finding>& out) {
  if (support::RuneCount(support::TrimSpace(party.Name)) < 2) {
    out.push_back(newFinding(rule.missing_rule, domain::kSeverityBlock, rule.field_path, rule.iso_tag,
                             rule.missing_message));
    return;
  }
  if (const size_t length = support::RuneCount(party.NameLatin); length > kNameWidth) {
    out.push_back(newFinding(rule.width_rule, domain::kSeverityWarn, rule.field_path, rule.iso_tag,
                             support::Sprintf(rule.width_format, static_cast<int>(length))));
  }
}

// The country letters of an IBAN, when the party's account is one.
std::string ibanCountry(const domain::Party& party) {
  // Relies on IsIBAN and the account having been set in normal form beforehand, since the letters
  // are not upper-cased here. An empty result tells the caller to skip the country comparisons.
  if (!party.IsIBAN || support::RuneCount(party.Account) < 2) return "";
  return std::string(support::HeadRunes(party.Account, 2));
}

// The BIC in upper case when it is a valid BIC, with its country letters.
struct CheckedBIC {
  std::string bic;
  std::string country;
};
std::optional<CheckedBIC> validBIC(std::string_view raw) {
  std::string bic = support::ToUpper(support::TrimSpace(raw));
  if (!ValidateBIC(bic)) return std::nullopt;
  // In range because a valid BIC has at least 8 characters; "AAAABBCC" gives "BB". The letters are
  // copied out before bic is moved from in the next line.
  std::string country = bic.substr(4, 2);
  return CheckedBIC{std::move(bic), std::move(country)};
}

}  // namespace

// Findings come in a fixed order: both names, then the debtor's BIC, then the creditor's BIC and
// address. The country rules take the IBAN's country as the reference and are skipped for a party
// without an IBAN.
std::vector<domain::Finding> evaluateClientRulepackCrossChecks(const domain::PaymentInstruction& inst) {
  std::vector<domain::Finding> out;
  checkName(inst.Debtor, kDebtorName, out);
  checkName(inst.Creditor, kCreditorName, out);

  if (const std::string country = ibanCountry(inst.Debtor); !country.empty()) {
    // A blank or malformed BIC yields no value and therefore no finding from this rule; only a
    // well-formed BIC of another country blocks.
    if (auto bic = validBIC(inst.DebtorAgent.BIC); bic && bic->country != country) {
      out.push_back(newFinding("BIC-006", domain::kSeverityBlock, "DebtorAgent.BIC", "DbtrAgt/FinInstnId/BICFI",
                               "Sender BIC country (" + bic->country + " in " + bic->bic +
                                   ") does not match Sender IBAN country (" + country + ")"));
    }
  }

  const std::string creditor_country = ibanCountry(inst.Creditor);
  if (!creditor_country.empty()) {
    if (auto bic = validBIC(inst.CreditorAgent.BIC); bic && bic->country != creditor_country) {
      out.push_back(newFinding("BIC-005", domain::kSeverityBlock, "CreditorAgent.BIC", "CdtrAgt/FinInstnId/BICFI",
                               "Receiver BIC country (" + bic->country + " in " + bic->bic +
                                   ") does not match Receiver IBAN country (" + creditor_country + " in " +
                                   inst.Creditor.Account + ")"));
    }
    const std::string address_country = support::ToUpper(support::TrimSpace(inst.Creditor.Address.Country));
    // Only a two-character country is compared, so a blank field or a country written out in full
    // raises nothing.
    if (support::RuneCount(address_country) == 2 && address_country != creditor_country) {
      // A warning rather than a block, unlike the BIC mismatches, and the suggested value is the
      // IBAN's country.
      out.push_back(newFinding(
          "IBAN-002", domain::kSeverityWarn, "Creditor.Address.Country", "Cdtr/PstlAdr/Ctry",
          "Receiver IBAN country (" + creditor_country + ") differs from Receiver address country (" +
              address_country + ")",
          newSuggestion("Creditor.Address.Country", creditor_country,
                        "Align Receiver address country with IBAN country")));
    }
  }
  return out;
}

}  // namespace vel::validator
