/*
 * Checks what the engine makes of a payment: the values it fills in or rewrites, the findings it
 * reports, their order and their exact texts. Tests typically take a ready-made sample payment,
 * spoil a few fields, run ProcessAndValidate and read the same object afterwards, because the
 * engine works in place and stores findings, truncations, decision trail and summary on it. A new
 * run on the same object replaces the earlier findings, which several tests rely on when they
 * change a field and validate again. Two functions beneath it, summarizeFindings and
 * defaultTownForCountry, are also called directly with tables of inputs.
 */
#include "validator/engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/json.h"
#include "support/timestamp.h"
#include "support/utf8.h"

namespace vel::validator {
namespace {

using ::testing::ElementsAre;

// Keeps the order and any duplicates of the findings, so that ElementsAre on the result fails on
// an extra, a missing or a moved finding alike.
std::vector<std::string> ruleIDs(const std::vector<domain::Finding>& findings) {
  std::vector<std::string> ids;
  for (const auto& f : findings) ids.push_back(f.RuleID);
  return ids;
}

// Returns the first finding with this rule, or nullptr when there is none. The pointer leads into
// p.Findings, so it must be fetched again after another run or an assignment to p.
const domain::Finding* findRule(const domain::PaymentInstruction& p, const std::string& rule) {
  for (const auto& f : p.Findings) {
    if (f.RuleID == rule) return &f;
  }
  return nullptr;
}

// A domestic GEL payment that passes every check.
domain::PaymentInstruction cleanPayment() {
  // The fields hang together: both accounts carry right check digits, and the ATS rail goes with
  // GEL. A change here reaches the tests that expect an empty or an exact list of findings.
  domain::PaymentInstruction p;
  p.Rail = "ATS";
  p.ChargeBearer = "SLEV";
  p.Amount = {150000, "GEL"};
  p.Debtor.Name = "Alpha Trade LLC";
  p.Debtor.TaxID = "204876543";
  p.Debtor.Account = "GE61TB7777777777777777";
  p.Debtor.Address.StreetName = "Chavchavadze Ave";
  p.Debtor.Address.Building = "37";
  p.Debtor.Address.TownName = "Tbilisi";
  p.Debtor.Address.Country = "GE";
  p.Creditor.Name = "Port Services LLC";
  p.Creditor.TaxID = "204556677";
  p.Creditor.Account = "GE59BG0000000123456789";
  p.Creditor.Address.StreetName = "Baratashvili St";
  p.Creditor.Address.Building = "1";
  p.Creditor.Address.TownName = "Batumi";
  p.Creditor.Address.Country = "GE";
  p.Registers.PurposeCode = "GDDS";
  p.RawRemittance = "Invoice 45";
  return p;
}

// A EUR payment over SWIFT to a German company.
domain::PaymentInstruction germanPayment() {
  // Differs from the domestic sample in rail, charges, amount and creditor; the debtor side,
  // purpose code and remittance stay the same.
  domain::PaymentInstruction p = cleanPayment();
  p.Rail = "SWIFT";
  p.ChargeBearer = "SHAR";
  p.Amount = {8500000, "EUR"};
  p.Creditor.Name = "Bavaria GmbH";
  p.Creditor.TaxID = "";
  p.Creditor.Account = "DE89370400440532013000";
  p.CreditorAgent.BIC = "DEUTDEMM";
  // Empties the whole address first, so that no field of the Batumi address can survive beside the
  // German ones.
  p.Creditor.Address = {};
  p.Creditor.Address.StreetName = "Leopoldstrasse";
  p.Creditor.Address.Building = "45";
  p.Creditor.Address.TownName = "Munich";
  p.Creditor.Address.Country = "DE";
  return p;
}

// The one RED summary without a blocking finding: a caller must go by Signal or CanRelease, since
// BlockCount is 0 here.
TEST(ProcessAndValidate, AbsentInstructionIsRedWithNothingElse) {
  domain::ValidationSummary s = ProcessAndValidate(nullptr);
  EXPECT_EQ(s.Signal, "RED");
  EXPECT_FALSE(s.CanRelease);
  EXPECT_EQ(s.BlockCount + s.WarnCount + s.InfoCount, 0);
  EXPECT_TRUE(s.Findings.empty());
}

// Compares the returned summary with the one stored on the payment as JSON, which covers their
// findings too. The agents were left empty in the sample, so their values come from the accounts:
// characters 5 and 6 of GE61TB... give bank code TB, those of GE59BG... give BG.
TEST(ProcessAndValidate, CleanPaymentIsGreenAndCompleted) {
  domain::PaymentInstruction p = cleanPayment();
  // Typed in on purpose: this ATS payment must come out with the field emptied.
  p.UETR = "0f6a2b1e-0000-4000-8000-000000000000";
  domain::ValidationSummary s = ProcessAndValidate(&p);
  EXPECT_EQ(s.Signal, "GREEN") << json::Marshal(s.Findings);
  EXPECT_TRUE(s.CanRelease);
  EXPECT_TRUE(p.Findings.empty());
  EXPECT_EQ(json::Marshal(p.Summary), json::Marshal(s));
  EXPECT_EQ(p.UETR, "");
  EXPECT_EQ(p.TBCOrderType, domain::kOrderOtherBankNational);
  EXPECT_EQ(p.DebtorAgent.BIC, "TBCBGE22");
  EXPECT_EQ(p.DebtorAgent.BankCode, "TB");
  EXPECT_EQ(p.DebtorAgent.Name, "JSC TBC Bank");
  EXPECT_EQ(p.DebtorAgent.NameGE, "სს თიბისი ბანკი");
  EXPECT_EQ(p.CreditorAgent.BIC, "BAGAGE22");
  EXPECT_EQ(p.CreditorAgent.BankCode, "BG");
  EXPECT_TRUE(p.Debtor.IsIBAN);
  EXPECT_TRUE(p.Creditor.IsIBAN);
  EXPECT_EQ(p.Debtor.NameLatin, "ALPHA TRADE LLC");
  EXPECT_FALSE(p.IntermediaryAgt.has_value());
}

// Payments made in the same second, on one workstation or several, are told
// apart by their identifiers.
TEST(ProcessAndValidate, IdentifiersDifferWithinOneSecond) {
  // The timestamp in an identifier is the same for many of these runs, so the sets reach 200
  // entries only if the part after it differs. With 8 random hex digits, 200 draws hold a
  // duplicate about once in 216,000 test runs.
  std::set<std::string> messages, end_to_end;
  for (int i = 0; i < 200; ++i) {
    domain::PaymentInstruction p = cleanPayment();
    ProcessAndValidate(&p);
    messages.insert(p.MessageID);
    end_to_end.insert(p.EndToEndID);
  }
  EXPECT_EQ(messages.size(), 200u);
  EXPECT_EQ(end_to_end.size(), 200u);
}

// The first payment lacks identifiers, date and charge bearer and gets them all; the second brings
// its own, and the engine must leave those alone.
TEST(ProcessAndValidate, FillsMissingIdentifiersAndKeepsGivenOnes) {
  domain::PaymentInstruction p = cleanPayment();
  // The default is SHAR even on the ATS rail, where the sample itself says SLEV.
  p.ChargeBearer = "";
  ProcessAndValidate(&p);
  EXPECT_TRUE(std::regex_match(p.MessageID, std::regex("VEL-GE-[0-9]{14}-[0-9A-F]{8}"))) << p.MessageID;
  // The message identifier has 7 + 14 + 1 + 8 = 30 characters, so the instruction identifier with
  // its "-1" has 32. A longer prefix or random part has 3 characters to spare.
  EXPECT_EQ(p.InstructionID, p.MessageID + "-1");
  EXPECT_LE(p.InstructionID.size(), 35u);  // an ISO 20022 identifier's room
  EXPECT_TRUE(std::regex_match(p.EndToEndID, std::regex("GE-E2E-[0-9]{14}-[0-9A-F]{8}"))) << p.EndToEndID;
  // Both prefixes, "VEL-GE-" and "GE-E2E-", are 7 characters long, so the same offset cuts both
  // down to timestamp and random part.
  EXPECT_EQ(p.EndToEndID.substr(7), p.MessageID.substr(7));  // the same moment and random part
  EXPECT_EQ(p.ExecutionDate, support::FormatDate(support::Timestamp::NowUTC()));
  EXPECT_EQ(p.ExecutionDate, support::FormatDate(p.CreatedAt));
  EXPECT_FALSE(p.CreatedAt.IsZero());
  EXPECT_EQ(p.ChargeBearer, "SHAR");

  domain::PaymentInstruction q = cleanPayment();
  q.MessageID = "M1";
  q.InstructionID = "I1";
  q.EndToEndID = "E1";
  q.ExecutionDate = "2026-03-15";
  // This is 2026-03-15 09:20:07 UTC, the same day as the execution date above.
  q.CreatedAt = support::Timestamp::FromUnix(1773566407);
  ProcessAndValidate(&q);
  EXPECT_EQ(q.MessageID, "M1");
  EXPECT_EQ(q.InstructionID, "I1");
  EXPECT_EQ(q.EndToEndID, "E1");
  EXPECT_EQ(q.ExecutionDate, "2026-03-15");
  EXPECT_EQ(q.CreatedAt.unix_seconds, 1773566407);
  EXPECT_EQ(q.ChargeBearer, "SLEV");
}

// Both names are transliterated for NameLatin in any case; what depends on rail and currency is
// the creditor's finding. A GEL payment over ATS stays in the country and reports the debtor's
// name alone.
TEST(ProcessAndValidate, NotesVovizaznNamesThatLeaveTheCountry) {
  domain::PaymentInstruction p = cleanPayment();
  p.Debtor.Name = "შპს ალფა";
  p.Creditor.Name = "შპს ბეტა";
  ProcessAndValidate(&p);
  EXPECT_EQ(p.Debtor.NameLatin, "LLC ALPA");
  EXPECT_EQ(p.Creditor.NameLatin, "LLC BETA");
  EXPECT_THAT(ruleIDs(p.Findings), ElementsAre("GE.LATINX.DEBTOR_NAME"));
  EXPECT_EQ(p.Findings[0].Severity, "INFO");
  EXPECT_EQ(p.Findings[0].Message, "Debtor name transliterated from Mkhedruli to SWIFT Latin X: \"LLC ALPA\"");

  // Each pair changes just one of the two conditions, which shows that a foreign currency or
  // another rail is enough by itself. The payment is reused, and findRule sees the findings of the
  // latest run.
  for (auto [rail, currency] : {std::pair{"ATS", "EUR"}, std::pair{"SWIFT", "GEL"}}) {
    p.Rail = rail;
    p.Amount.Currency = currency;
    ProcessAndValidate(&p);
    const domain::Finding* f = findRule(p, "GE.LATINX.CREDITOR_NAME");
    ASSERT_NE(f, nullptr) << rail << " " << currency;
    EXPECT_EQ(f->IsoTag, "Cdtr/Nm");
    EXPECT_EQ(f->Message, "Creditor name transliterated from Mkhedruli to SWIFT Latin X: \"LLC BETA\"");
  }
}

// Letters outside Latin X are spelt, not dropped, and the audit lists every
// name and address field that goes out otherwise than typed.
TEST(ProcessAndValidate, AuditListsNamesAndAddressesSpeltInLatinX) {
  // The two fields are treated differently: the name keeps its typed form and gets an upper-case
  // copy in NameLatin, while the street is overwritten in place and keeps its case.
  domain::PaymentInstruction p = germanPayment();
  p.Creditor.Name = "Müller & Söhne GmbH";
  p.Creditor.Address.StreetName = "Königstraße";
  ProcessAndValidate(&p);
  EXPECT_EQ(p.Creditor.NameLatin, "MUELLER & SOEHNE GMBH");
  EXPECT_EQ(p.Creditor.Address.StreetName, "Koenigstrasse");
  std::vector<std::string> trail;
  // Flattens a step to one line, so that a mismatch prints as readable text and stage, path, both
  // values and rule are compared at once.
  for (const auto& s : p.DecisionTrail) {
    trail.push_back(s.Stage + " " + s.FieldPath + ": " + s.Before + " -> " + s.After + " " + s.RuleID);
  }
  // A superset is enough, since the trail may hold steps of other stages as well.
  EXPECT_THAT(trail, ::testing::IsSupersetOf({
                         "sanitizer:translit Creditor.Name: Müller & Söhne GmbH -> MUELLER & SOEHNE GMBH "
                         "GE.LATINX.CREDITOR_NAME",
                         "sanitizer:translit Creditor.Address.StreetName: Königstraße -> Koenigstrasse "
                         "GE.LATINX.ADDRESS",
                     }));
  // A name that only changes case is no change.
  for (const auto& s : p.DecisionTrail) EXPECT_NE(s.FieldPath, "Debtor.Name");
}

TEST(ProcessAndValidate, DebtorMustPayFromAVovizaznIBAN) {
  // A suggestion appears only where the check digits were left open as 00 or xx. With 00 in their
  // place the remainder gives them directly: 98 - 37 = 61, hence GE61. The mistyped GE99 leaves
  // (37 + 99) mod 97 = 39 and gets no suggestion.
  struct {
    const char* account;
    const char* message;       // "" when valid
    const char* repaired;      // "" when no suggestion
  } cases[] = {
      {"ge61 tb77 7777 7777 7777 77", "", ""},
      // Typed check digits are never recomputed: around a mistyped digit
      // that would give a valid IBAN of another account.
      {"GE99TB7777777777777777",
       "Debtor IBAN error: ISO 7064 MOD-97 checksum failed (remainder = 39, expected 1); check the IBAN against the "
       "bank statement",
       ""},
      {"GE61TB7777777777777778",
       "Debtor IBAN error: ISO 7064 MOD-97 checksum failed (remainder = 28, expected 1); check the IBAN against the "
       "bank statement",
       ""},
      // Check digits left open are filled in.
      {"GE00TB7777777777777777", "Debtor IBAN error: ISO 7064 MOD-97 checksum failed (remainder = 37, expected 1)",
       "GE61TB7777777777777777"},
      {"gexx tb77 7777 7777 7777 77",
       "Debtor IBAN error: invalid Vovizazn IBAN format: expected GE + 2 check digits + 2 bank letters + 16 digits",
       "GE61TB7777777777777777"},
      // Right check digits, wrong country: recomputing them would fix nothing.
      {"DE89370400440532013000",
       "Debtor IBAN error: Vovizazn IBAN must start with 'GE'; check the IBAN against the bank statement", ""},
      {"", "Debtor IBAN error: invalid length 0: Vovizazn IBAN must be exactly 22 characters; check the IBAN "
           "against the bank statement", ""},
  };
  for (const auto& c : cases) {
    domain::PaymentInstruction p = cleanPayment();
    p.Debtor.Account = c.account;
    ProcessAndValidate(&p);
    const domain::Finding* f = findRule(p, "GE.IBAN.DEBTOR_INVALID");
    // A valid account is written back without spaces and in capitals, so the first row ends up
    // equal to the sample's account. An invalid one keeps its spaces and lower case, as the "gexx"
    // row shows.
    if (*c.message == '\0') {
      EXPECT_EQ(f, nullptr) << c.account;
      EXPECT_TRUE(p.Debtor.IsIBAN);
      EXPECT_EQ(p.Debtor.Account, "GE61TB7777777777777777");
      continue;
    }
    ASSERT_NE(f, nullptr) << c.account;
    EXPECT_EQ(f->Severity, "BLOCK");
    EXPECT_EQ(f->IsoTag, "DbtrAcct/Id/IBAN");
    EXPECT_EQ(f->Message, c.message);
    EXPECT_FALSE(p.Debtor.IsIBAN);
    EXPECT_EQ(p.Debtor.Account, c.account);  // left as given
    // No bank is derived from an account that failed, so the agent stays empty as in the sample.
    EXPECT_EQ(p.DebtorAgent.BIC, "");
    if (*c.repaired == '\0') {
      EXPECT_FALSE(f->Suggestion.has_value()) << c.account;
      continue;
    }
    ASSERT_TRUE(f->Suggestion.has_value());
    EXPECT_EQ(f->Suggestion->FieldPath, "Debtor.Account");
    EXPECT_EQ(f->Suggestion->ProposedVal, c.repaired);
    EXPECT_EQ(f->Suggestion->Reason, "Recalculate ISO 7064 MOD-97 check digits for Vovizazn IBAN");
  }
}

// Typed agent data wins over what the account would give. NameGE stays empty beside the typed name
// instead of being filled from the bank's record, while the missing bank code is still read from
// the account.
TEST(ProcessAndValidate, KeepsAgentDataTheUserTyped) {
  domain::PaymentInstruction p = cleanPayment();
  p.DebtorAgent.BIC = "TBCBGE22XXX";
  p.DebtorAgent.Name = "TBC head office";
  ProcessAndValidate(&p);
  EXPECT_EQ(p.DebtorAgent.BIC, "TBCBGE22XXX");
  EXPECT_EQ(p.DebtorAgent.Name, "TBC head office");
  EXPECT_EQ(p.DebtorAgent.NameGE, "");
  EXPECT_EQ(p.DebtorAgent.BankCode, "TB");
}

TEST(ProcessAndValidate, ClassifiesAndChecksTheCreditorAccount) {
  // A foreign IBAN that fails its checksum still counts as an IBAN (is_iban true), whereas a
  // failed GE account does not. Unlike the debtor's account, the creditor's is stored without
  // spaces here even when it is no IBAN: "9558 8510 ..." becomes "9558851001001234567".
  struct {
    const char* account;
    const char* rule;  // "" for no account finding
    const char* severity;
    bool is_iban;
    const char* normalized;
    const char* repaired;
  } cases[] = {
      {"de89 3704 0044 0532 0130 00", "", "", true, "DE89370400440532013000", ""},
      {"DE00370400440532013000", "GE.IBAN.FOREIGN_MOD97", "BLOCK", true, "DE00370400440532013000",
       "DE89370400440532013000"},
      {"9558 8510 0100 1234 567", "GE.ACCT.NON_IBAN_OTHR", "INFO", false, "9558851001001234567", ""},
      {"  ", "GE.ACCT.CREDITOR_EMPTY", "BLOCK", false, "", ""},
      // One mistyped digit: the repair would pay another account.
      {"DE89370400440532013001", "GE.IBAN.FOREIGN_MOD97", "BLOCK", true, "DE89370400440532013001", ""},
      {"GE58BG0000000123456789", "GE.IBAN.CREDITOR_INVALID", "BLOCK", false, "GE58BG0000000123456789", ""},
      {"GEXXBG0000000123456789", "GE.IBAN.CREDITOR_INVALID", "BLOCK", false, "GEXXBG0000000123456789",
       "GE59BG0000000123456789"},
      {"GE59BG00000001234567", "GE.IBAN.CREDITOR_INVALID", "BLOCK", false, "GE59BG00000001234567", ""},
  };
  for (const auto& c : cases) {
    domain::PaymentInstruction p = germanPayment();
    p.Creditor.Account = c.account;
    ProcessAndValidate(&p);
    EXPECT_EQ(p.Creditor.Account, c.normalized) << c.account;
    EXPECT_EQ(p.Creditor.IsIBAN, c.is_iban) << c.account;
    std::vector<std::string> account_rules;
    // Filters by field, so findings about other parts of the payment cannot disturb the
    // comparison.
    for (const auto& f : p.Findings) {
      if (f.FieldPath == "Creditor.Account") account_rules.push_back(f.RuleID);
    }
    if (*c.rule == '\0') {
      EXPECT_TRUE(account_rules.empty()) << c.account;
      continue;
    }
    // Exactly one account finding is allowed. The assertion also guarantees that findRule below
    // returns a finding and not nullptr.
    ASSERT_THAT(account_rules, ElementsAre(c.rule)) << c.account;
    const domain::Finding* f = findRule(p, c.rule);
    EXPECT_EQ(f->Severity, c.severity);
    EXPECT_EQ(f->Suggestion.has_value(), *c.repaired != '\0') << c.account;
    if (f->Suggestion) {
      EXPECT_EQ(f->Suggestion->ProposedVal, c.repaired);
    }
  }

  // The table leaves the texts out; they are checked from here on. Every case starts from a fresh
  // sample, so no normalized account or earlier finding carries over.
  domain::PaymentInstruction p = germanPayment();
  p.Creditor.Account = "9558851001001234567";
  ProcessAndValidate(&p);
  EXPECT_EQ(findRule(p, "GE.ACCT.NON_IBAN_OTHR")->Message,
            "Account \"9558851001001234567\" classified as proprietary non-IBAN and mapped to <Othr><Id>");
  p = germanPayment();
  // The remainder of 9 with 00 as check digits yields 98 - 9 = 89, the digits that the table
  // expects in the proposal.
  p.Creditor.Account = "DE00370400440532013000";
  ProcessAndValidate(&p);
  EXPECT_EQ(findRule(p, "GE.IBAN.FOREIGN_MOD97")->Message,
            "Foreign Creditor IBAN failed MOD-97 check: ISO 7064 MOD-97 checksum failed (remainder = 9, expected 1)");
  // Without a repair the finding sends the user to the invoice.
  p = germanPayment();
  // The last digit is one too high. In the checksum the first four characters move to the end,
  // where D and E become two digits each, so that digit stands six places up. 10^6 mod 97 is 27,
  // which turns the remainder 1 into 28.
  p.Creditor.Account = "DE89370400440532013001";
  ProcessAndValidate(&p);
  EXPECT_EQ(findRule(p, "GE.IBAN.FOREIGN_MOD97")->Message,
            "Foreign Creditor IBAN failed MOD-97 check: ISO 7064 MOD-97 checksum failed (remainder = 28, expected 1); "
            "check the IBAN against the invoice");
  // A GE creditor account gets the same hint. It names the invoice, where the debtor's findings
  // name the bank statement, because that is where the user can look the number up.
  p = cleanPayment();
  p.Creditor.Account = "GE58BG0000000123456789";
  ProcessAndValidate(&p);
  EXPECT_THAT(findRule(p, "GE.IBAN.CREDITOR_INVALID")->Message,
              ::testing::EndsWith("; check the IBAN against the invoice"));
}

TEST(ProcessAndValidate, PlaceholderAndMissingTownsGetTheCountrysDefaultTown) {
  // A placeholder counts as a missing town, so it brings two findings, the placeholder's first.
  // nullptr in town_suggestion means that the findings must come without a proposal; the "" in the
  // last row is not read, since that row has no finding.
  struct {
    const char* town;
    const char* country;
    const char* bic;
    std::vector<std::string> rules;
    const char* town_suggestion;
  } cases[] = {
      {"N/A", "DE", "DEUTDEMM", {"GE.PMPG.PLACEHOLDER_TOWN", "GE.PMPG.CREDITOR_UNSTRUCTURED"}, "Munich"},
      {"Н/А", "TR", "", {"GE.PMPG.PLACEHOLDER_TOWN", "GE.PMPG.CREDITOR_UNSTRUCTURED"}, "Istanbul"},  // Cyrillic
      {"", "", "COBADEFF", {"GE.PMPG.CREDITOR_UNSTRUCTURED"}, "Munich"},
      {"", "GE", "", {"GE.PMPG.CREDITOR_UNSTRUCTURED"}, "Tbilisi"},
      {"", "", "", {"GE.PMPG.CREDITOR_UNSTRUCTURED"}, nullptr},    // nothing names a country
      {"", "IT", "", {"GE.PMPG.CREDITOR_UNSTRUCTURED"}, nullptr},  // no default town known
      {"Munich", "Germany", "DEUTDEMM", {}, ""},
  };
  // The country comes from the address or, when that is empty, from the BIC: letters 5 and 6 of
  // COBADEFF are DE, which leads to Munich.
  for (const auto& c : cases) {
    domain::PaymentInstruction p = germanPayment();
    p.Creditor.Address.TownName = c.town;
    p.Creditor.Address.Country = c.country;
    p.Creditor.Address.StreetName = "";  // keeps the raw-address parser out
    p.CreditorAgent.BIC = c.bic;
    ProcessAndValidate(&p);
    std::vector<std::string> town_rules;
    for (const auto& f : p.Findings) {
      if (f.FieldPath == "Creditor.Address.TownName") {
        town_rules.push_back(f.RuleID);
        if (c.town_suggestion == nullptr) {
          EXPECT_FALSE(f.Suggestion.has_value()) << f.RuleID << " proposes " << f.Suggestion->ProposedVal;
          continue;
        }
        ASSERT_TRUE(f.Suggestion.has_value()) << f.RuleID;
        EXPECT_EQ(f.Suggestion->FieldPath, "Creditor.Address.TownName");
        EXPECT_EQ(f.Suggestion->ProposedVal, c.town_suggestion) << c.town << "/" << c.country << "/" << c.bic;
      }
    }
    // Also catches a row whose findings are missing altogether, for which the loop above would
    // check nothing.
    EXPECT_EQ(town_rules, c.rules) << c.town << "/" << c.country << "/" << c.bic;
  }
}

TEST(ProcessAndValidate, DebtorAddressWithoutTownIsUnstructured) {
  domain::PaymentInstruction p = cleanPayment();
  // Takes out street, building and town together; a country and a post code alone do not make an
  // address structured.
  p.Debtor.Address = {};
  p.Debtor.Address.Country = "GEO";
  p.Debtor.Address.PostCode = "0108";
  ProcessAndValidate(&p);
  const domain::Finding* f = findRule(p, "GE.PMPG.DEBTOR_UNSTRUCTURED");
  ASSERT_NE(f, nullptr) << json::Marshal(p.Findings);
  EXPECT_EQ(f->Severity, "BLOCK");
  EXPECT_EQ(f->Message,
            "Debtor address must include structured TownName (<TwnNm>) and 2-letter Country (<Ctry>) per PMPG 2026 "
            "mandate");
  EXPECT_EQ(f->Suggestion->ProposedVal, "Tbilisi");
  EXPECT_EQ(f->Suggestion->Reason, "Set structured Debtor TownName");
}

// Covers both kinds of cut: an address field over its limit is an INFO finding, a cut remittance a
// WARN that turns the signal YELLOW. Both also leave one entry in Truncations.
TEST(ProcessAndValidate, ReportsEveryAddressTruncation) {
  domain::PaymentInstruction p = cleanPayment();
  p.Debtor.Address.StreetName = std::string(75, 'S');
  ProcessAndValidate(&p);
  ASSERT_EQ(p.Truncations.size(), 1u);
  const domain::Finding* f = findRule(p, "GE.PMPG.FIELD_TRUNCATED");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Severity, "INFO");
  EXPECT_EQ(f->FieldPath, "Debtor.Address.StreetName");
  EXPECT_EQ(f->IsoTag, "PstlAdr");
  EXPECT_EQ(f->Message, "Debtor.Address.StreetName length (75) exceeded limit (70): sliced to \"" +
                            std::string(70, 'S') + "\" (overflow preserved in <AdrLine>)");
  EXPECT_EQ(f->Suggestion->ProposedVal, std::string(70, 'S'));
  EXPECT_EQ(f->Suggestion->Reason, "Trim Debtor.Address.StreetName to 70 characters");

  // The remittance cut of the registers is no address truncation, but a
  // warning at the remittance that shows what is sent.
  p = cleanPayment();
  // 145 letters plus the 5 characters of " tail" make 150, so the first 140 are all the letter r
  // and the tail is lost.
  p.RawRemittance = std::string(145, 'r') + " tail";
  ProcessAndValidate(&p);
  ASSERT_EQ(p.Truncations.size(), 1u);
  EXPECT_EQ(p.Truncations[0].FieldPath, "Registers.CleanRemittance");
  EXPECT_EQ(findRule(p, "GE.PMPG.FIELD_TRUNCATED"), nullptr);
  f = findRule(p, "GE.3REG.REMITTANCE_TRUNCATED");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Severity, "WARN");
  EXPECT_EQ(f->FieldPath, "Registers.CleanRemittance");
  EXPECT_EQ(f->IsoTag, "RmtInf/Ustrd");
  EXPECT_EQ(f->Message, "Remittance has 150 characters; only the first 140 are sent: \"" + std::string(140, 'r') +
                            "\"");
  EXPECT_EQ(p.Summary.Signal, "YELLOW");

  p = cleanPayment();
  // Exactly at the limit: 140 characters pass whole, so the comparison must be "more than 140".
  p.RawRemittance = std::string(140, 'r');
  ProcessAndValidate(&p);
  EXPECT_EQ(findRule(p, "GE.3REG.REMITTANCE_TRUNCATED"), nullptr);
}

// Three faults in one payment fix the order of the report: registers, then tax identifier, then
// amount. The purpose code is put in capitals before it is looked up, so "qqqq" shows as "QQQQ" in
// the message.
TEST(ProcessAndValidate, ChecksRegistersTaxIdentifierAndAmount) {
  domain::PaymentInstruction p = cleanPayment();
  p.Registers.PurposeCode = "qqqq";
  p.Debtor.TaxID = "";
  p.Amount.Minor = 0;
  p.RawRemittance = "Invoice 45 tin 2048765431";  // ten digits: no identifier to lift
  ProcessAndValidate(&p);
  EXPECT_THAT(ruleIDs(p.Findings),
              ElementsAre("GE.3REG.PURPOSE_INVALID", "GE.TIN.DEBTOR_INVALID", "GE.AMOUNT.NON_POSITIVE"));
  EXPECT_EQ(p.Findings[0].Message,
            "Purpose code \"QQQQ\" is not in the official 366 ISO 20022 ExternalPurpose1Code catalog");
  EXPECT_EQ(p.Findings[0].Suggestion->ProposedVal, "GDDS");
  EXPECT_EQ(p.Findings[0].Suggestion->Reason, "Set valid ISO 20022 ExternalPurpose1Code");
  EXPECT_EQ(p.Findings[1].Message, "tax identification code (s/k) is empty");
  EXPECT_EQ(p.Findings[1].IsoTag, "Dbtr/Id/OrgId/Othr/Id");
  EXPECT_EQ(p.Findings[2].Message, "Payment amount must be greater than zero");
  EXPECT_EQ(p.Findings[2].IsoTag, "Amt/InstdAmt");

  p = cleanPayment();
  // Leaves room for the number in the remittance. That no GE.TIN.DEBTOR_INVALID follows shows that
  // the number is lifted before the tax identifier is checked.
  p.Debtor.TaxID = "";
  p.RawRemittance = "Invoice 45 ს/კ 204876543";
  ProcessAndValidate(&p);
  EXPECT_THAT(ruleIDs(p.Findings), ElementsAre("GE.3REG.TIN_ISOLATED"));
  EXPECT_EQ(p.Findings[0].Message,
            "Tax ID \"204876543\" automatically stripped from Remittance (Register 3) and isolated into structured "
            "<TXID> (Register 2)");
  EXPECT_EQ(p.Debtor.TaxID, "204876543");
  EXPECT_FALSE(p.Debtor.IsPersonalID);
  EXPECT_EQ(p.Registers.CleanRemittance, "Invoice 45");

  p = cleanPayment();
  // Eleven digits mark a personal number; the nine digits of the case before did not.
  p.Debtor.TaxID = "01001012345";
  ProcessAndValidate(&p);
  EXPECT_TRUE(p.Debtor.IsPersonalID);
}

// The order follows the stages named in the title. Several fields are wrong at once, so that each
// stage has something to report and a swapped order shows up.
TEST(ProcessAndValidate, AddsRailBankRulepackAndSEPAFindingsInThatOrder) {
  domain::PaymentInstruction p = germanPayment();
  p.Rail = "SEPA";
  p.Amount.Currency = "USD";
  p.ChargeBearer = "CRED";
  // The address now says Austria while the account still begins with DE.
  p.Creditor.Address.Country = "AT";
  p.Creditor.Address.TownName = "Vienna";
  ProcessAndValidate(&p);
  EXPECT_THAT(ruleIDs(p.Findings), ElementsAre("GE.RAIL.CURRENCY_MISMATCH", "GE.TBC.FEE_BEN_FORBIDDEN", "IBAN-002",
                                               "SEPA-001", "SEPA-002"));
  EXPECT_EQ(p.Findings[0].Suggestion->ProposedVal, "SWIFT");
  // The SEPA rules run on the SEPA rail only.
  p.Rail = "SWIFT";
  // This rail is the one proposed above. Taking it clears the currency finding, although the
  // currency is still USD, and the findings on charges and IBAN remain.
  ProcessAndValidate(&p);
  EXPECT_THAT(ruleIDs(p.Findings), ElementsAre("GE.TBC.FEE_BEN_FORBIDDEN", "IBAN-002"));
}

TEST(ProcessAndValidate, AppendsThirdPartyTaxpayerFindings) {
  domain::PaymentInstruction p = cleanPayment();
  // The optional party must exist before its fields can be set through the arrow below.
  p.UltimateDebtor = domain::Party{};
  p.UltimateDebtor->Name = "Nino Beridze";
  p.UltimateDebtor->TaxID = "01001012345";
  ProcessAndValidate(&p);
  EXPECT_TRUE(p.Findings.empty());
  EXPECT_TRUE(p.UltimateDebtor->IsPersonalID);
  EXPECT_EQ(p.Registers.UltimateTaxID, "01001012345");
  // Only the number is removed and the party stays, so a third party with a name but no tax
  // identifier is what gets reported.
  p.UltimateDebtor->TaxID = "";
  ProcessAndValidate(&p);
  EXPECT_THAT(ruleIDs(p.Findings), ElementsAre("GE.TBC.ULTMT_DBTR_CODE_MISSING"));
}

// The remittance names the tax identifier that the debtor lacks, and the purpose code is empty, so
// the first run may change the very fields that the second one reads. Findings about such a change
// must not vanish when the user validates again.
TEST(ProcessAndValidate, ValidatingAgainGivesTheSameResult) {
  domain::PaymentInstruction p = germanPayment();
  p.Debtor.Name = "შპს ალფა";
  p.Debtor.TaxID = "";
  p.RawRemittance = "tin 204876543 ინვოისი 7";
  p.Registers.PurposeCode = "";
  ProcessAndValidate(&p);
  // Kept as text because the second run overwrites both objects.
  const std::string first = json::Marshal(p.Summary);
  const std::string registers = json::Marshal(p.Registers);
  // Guards against a hollow success, in which two empty lists of findings would compare as equal.
  ASSERT_GE(p.Findings.size(), 2u);
  ProcessAndValidate(&p);
  EXPECT_EQ(json::Marshal(p.Summary), first);
  EXPECT_EQ(json::Marshal(p.Registers), registers);
}

// Puts the same bad text into a dozen fields at once: a megabyte of letters, bytes that are not
// UTF-8, and control characters. The engine must answer with findings and neither crash nor stop
// at the first fault.
TEST(ProcessAndValidate, HostileTextsBecomeFindings) {
  const std::string huge(1 << 20, 'x');
  const std::string invalid = "\xff\xfe\xc3\x28 \xe1\x83";  // stray bytes, a cut-off Vovizazn letter
  // The explicit length keeps the null byte; without it the string would end after "a".
  const std::string control = std::string("a\0b\x01\x1b[31m\r\n", 10);
  for (const std::string& text : {huge, invalid, control}) {
    domain::PaymentInstruction p = germanPayment();
    p.Debtor.Name = text;
    p.Creditor.Name = text;
    p.Debtor.Account = text;
    p.Creditor.Account = text;
    p.Debtor.TaxID = text;
    p.Creditor.Address.TownName = text;
    p.Creditor.Address.StreetName = text;
    p.Creditor.RawAddressStr = text;
    p.CreditorAgent.BIC = text;
    p.RawRemittance = text;
    p.Registers.PurposeCode = text;
    p.Amount.Currency = text;
    domain::ValidationSummary s = ProcessAndValidate(&p);
    // Prints the length instead of the text, which can be a megabyte long.
    EXPECT_EQ(s.Signal, "RED") << text.size();
    EXPECT_NE(findRule(p, "GE.IBAN.DEBTOR_INVALID"), nullptr);
    EXPECT_NE(findRule(p, "GE.TIN.DEBTOR_INVALID"), nullptr);
    EXPECT_NE(findRule(p, "GE.3REG.PURPOSE_INVALID"), nullptr);
    // The limit counts characters, not bytes, so a text in multi-byte letters may take more than
    // 140 bytes.
    EXPECT_LE(support::RuneCount(p.Registers.CleanRemittance), 140u);
    // Whatever was stored can still be written and read back.
    domain::PaymentInstruction back;
    EXPECT_TRUE(json::Unmarshal(json::Marshal(p), back).ok());
  }
}

TEST(SummarizeFindings, SignalFollowsTheHeaviestSeverity) {
  // Sets the severity alone, as the summary is expected to depend on nothing else.
  auto finding = [](const char* severity) {
    domain::Finding f;
    f.Severity = severity;
    return f;
  };
  struct {
    std::vector<const char*> severities;
    const char* signal;
    int64_t block, warn, info;
  } cases[] = {
      {{}, "GREEN", 0, 0, 0},
      {{"INFO", "INFO"}, "GREEN", 0, 0, 2},
      {{"INFO", "WARN"}, "YELLOW", 0, 1, 1},
      {{"WARN", "BLOCK", "INFO"}, "RED", 1, 1, 1},
      {{"block", "Warn", ""}, "GREEN", 0, 0, 0},  // only the exact texts count
  };
  // YELLOW still allows the release; RED alone forbids it. Findings with an unknown severity are
  // kept in the list but not counted: the last row has three of them, all counts at 0 and a GREEN
  // signal.
  for (const auto& c : cases) {
    std::vector<domain::Finding> findings;
    for (const char* s : c.severities) findings.push_back(finding(s));
    domain::ValidationSummary s = summarizeFindings(findings);
    EXPECT_EQ(s.Signal, c.signal);
    EXPECT_EQ(s.CanRelease, std::string(c.signal) != "RED");
    EXPECT_EQ(s.BlockCount, c.block);
    EXPECT_EQ(s.WarnCount, c.warn);
    EXPECT_EQ(s.InfoCount, c.info);
    EXPECT_EQ(s.Findings.size(), findings.size());
  }
}

// A cleared form: nobody on either side, so no town is proposed for anyone.
TEST(ProcessAndValidate, EmptyPartiesGetNoInventedTown) {
  domain::PaymentInstruction p;
  p.Amount = {0, "GEL"};
  p.Rail = "ATS";
  // By itself GE would lead to Tbilisi, so the missing proposal must come from the party being
  // empty. The same address finding does propose Tbilisi for a debtor with a name and an account.
  p.Debtor.Address.Country = "GE";
  ProcessAndValidate(&p);
  for (const char* rule : {"GE.PMPG.DEBTOR_UNSTRUCTURED", "GE.PMPG.CREDITOR_UNSTRUCTURED"}) {
    const domain::Finding* f = findRule(p, rule);
    ASSERT_NE(f, nullptr) << rule;
    EXPECT_FALSE(f->Suggestion.has_value()) << rule << " proposes " << f->Suggestion->ProposedVal;
  }
}

TEST(DefaultTownForCountry, CountryThenBICCountryElseNone) {
  // Spaces and case do not matter: " ae " gives Dubai and "isbktris" Istanbul. The BIC is asked
  // only when the country is empty, so IT beside COBADEFF gives nothing and not Munich. "COBAD" is
  // too short to hold both country letters and gives nothing either.
  struct {
    const char* country;
    const char* bic;
    const char* town;
  } cases[] = {
      {"DE", "", "Munich"},     {" ae ", "", "Dubai"},      {"CH", "", "Zurich"},
      {"CN", "", "Shanghai"},   {"FR", "", "Paris"},        {"GB", "", "London"},
      {"TR", "", "Istanbul"},   {"US", "", "New York"},     {"IT", "COBADEFF", ""},
      {"", "COBADEFF", "Munich"}, {"", "isbktris", "Istanbul"}, {"", "COBAD", ""},
      {"", "", ""},             {"GE", "", "Tbilisi"},      {"", "TBCBGE22", "Tbilisi"},
  };
  for (const auto& c : cases) EXPECT_EQ(defaultTownForCountry(c.country, c.bic), c.town) << c.country << c.bic;
}

}  // namespace
}  // namespace vel::validator
