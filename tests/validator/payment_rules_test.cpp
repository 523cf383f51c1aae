/*
 * Exercises three rule functions that take a payment and return findings: cross-checks between
 * names, BICs, IBANs and the address country, the SEPA conditions, and the conditions for TBC
 * order types. The cases start from one valid cross-border payment and alter the fields under
 * test, so what is reported comes from that change. Tables compare rule identifiers in order, and
 * separate blocks check messages, paths, tags and suggestions. The functions are called directly,
 * so the payment must already carry the Latin names and IBAN flags they read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "validator/payment_rules.h"

namespace vel::validator {
namespace {

// Keeps order and duplicates, so one comparison shows which rules fired, how often and in what
// sequence.
std::vector<std::string> ruleIDs(const std::vector<domain::Finding>& findings) {
  std::vector<std::string> ids;
  for (const auto& f : findings) ids.push_back(f.RuleID);
  return ids;
}

// A normalized payment that passes every cross-check.
domain::PaymentInstruction crossBorderPayment() {
  domain::PaymentInstruction p;
  p.Debtor.Name = "Alpha LLC";
  p.Debtor.NameLatin = "ALPHA LLC";
  p.Debtor.Account = "GE29NB0000000101904917";
  p.Debtor.IsIBAN = true;
  // The fifth and sixth characters of a BIC are its country. NBGEGE22 gives GE, like the debtor's
  // IBAN, and DEUTDEMM gives DE, like the creditor's; changing one side alone sets off a BIC rule.
  p.DebtorAgent.BIC = "NBGEGE22";
  p.Creditor.Name = "Beta GmbH";
  p.Creditor.NameLatin = "BETA GMBH";
  p.Creditor.Account = "DE89370400440532013000";
  p.Creditor.IsIBAN = true;
  // Must agree with the DE of the creditor's IBAN, or IBAN-002 is raised.
  p.Creditor.Address.Country = "DE";
  p.CreditorAgent.BIC = "DEUTDEMM";
  p.Amount = {2480000, "EUR"};
  p.ChargeBearer = "SLEV";
  return p;
}

// Presence is judged on the original name and width on its Latin form. The minimum of two is
// counted in characters after trimming, so two Vovizazn letters pass although they take six bytes.
// For width, 70 passes and 71 warns.
TEST(ClientRulepackCrossChecks, NamesMustBePresentAndFitSeventyLatinCharacters) {
  struct {
    std::string name;
    std::string latin;
    // The creditor stays valid in these rows, so only the debtor's rules can appear.
    std::vector<std::string> debtor_rules;
  } cases[] = {
      {"A", std::string(80, 'A'), {"PRTY-002"}},  // too short: no width check
      {"  ", "", {"PRTY-002"}},
      {"ნ ", "N", {"PRTY-002"}},  // one character after trimming
      {"ნო", "NO", {}},
      {std::string(70, 'a'), std::string(70, 'A'), {}},
      {std::string(71, 'a'), std::string(71, 'A'), {"PRTY-006"}},
  };
  for (const auto& c : cases) {
    domain::PaymentInstruction p = crossBorderPayment();
    p.Debtor.Name = c.name;
    p.Debtor.NameLatin = c.latin;
    EXPECT_EQ(ruleIDs(evaluateClientRulepackCrossChecks(p)), c.debtor_rules) << c.name;
  }
  // With a fault on each side, the sender's finding comes first although it is a mere warning and
  // the receiver's blocks.
  domain::PaymentInstruction p = crossBorderPayment();
  p.Debtor.NameLatin = std::string(71, 'A');
  p.Creditor.Name = "";
  auto findings = evaluateClientRulepackCrossChecks(p);
  ASSERT_EQ(ruleIDs(findings), (std::vector<std::string>{"PRTY-006", "PRTY-001"}));
  EXPECT_EQ(findings[0].Severity, "WARN");
  EXPECT_EQ(findings[0].Message, "Sender name length (71) exceeds 70-char CBPR+ / MT width limit");
  EXPECT_EQ(findings[1].Severity, "BLOCK");
  EXPECT_EQ(findings[1].FieldPath, "Creditor.Name");
  EXPECT_EQ(findings[1].Message, "Receiver (Creditor) name is missing or shorter than 2 characters");

  p = crossBorderPayment();
  // The receiver has the same limit of 70 but its own rule identifier.
  p.Creditor.NameLatin = std::string(72, 'B');
  findings = evaluateClientRulepackCrossChecks(p);
  ASSERT_EQ(ruleIDs(findings), std::vector<std::string>{"PRTY-007"});
  EXPECT_EQ(findings[0].Message, "Receiver name length (72) exceeds 70-char CBPR+ / MT width limit");
}

// BIC-006 is the sender's mismatch and BIC-005 the receiver's. Blanks and case are evened out
// first, so " deutdeff " still yields DE against the sender's GE, while ISBKTRISXXX yields TR
// against the receiver's DE.
TEST(ClientRulepackCrossChecks, ComparesValidBICsWithIBANCountries) {
  struct {
    const char* debtor_bic;
    const char* creditor_bic;
    std::vector<std::string> rules;
  } cases[] = {
      {"NBGEGE22", "DEUTDEMM", {}},
      {" deutdeff ", "DEUTDEMM", {"BIC-006"}},
      {"TBCBGE2", "DEUTDEMM", {}},  // an invalid BIC is not compared
      {"", "", {}},
      {"NBGEGE22", "ISBKTRISXXX", {"BIC-005"}},
  };
  for (const auto& c : cases) {
    domain::PaymentInstruction p = crossBorderPayment();
    p.DebtorAgent.BIC = c.debtor_bic;
    p.CreditorAgent.BIC = c.creditor_bic;
    EXPECT_EQ(ruleIDs(evaluateClientRulepackCrossChecks(p)), c.rules) << c.debtor_bic << " " << c.creditor_bic;
  }

  domain::PaymentInstruction p = crossBorderPayment();
  p.DebtorAgent.BIC = "DEUTDEFF";
  // Typed in lower case, but the message shows ISBKTRIS: it quotes the BIC after upper-casing.
  p.CreditorAgent.BIC = "isbktris";
  auto findings = evaluateClientRulepackCrossChecks(p);
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0].Message, "Sender BIC country (DE in DEUTDEFF) does not match Sender IBAN country (GE)");
  EXPECT_EQ(findings[0].FieldPath, "DebtorAgent.BIC");
  EXPECT_EQ(findings[0].IsoTag, "DbtrAgt/FinInstnId/BICFI");
  EXPECT_EQ(findings[1].Message,
            "Receiver BIC country (TR in ISBKTRIS) does not match Receiver IBAN country (DE in "
            "DE89370400440532013000)");

  // A proprietary account is never compared.
  p.Debtor.IsIBAN = false;
  p.Creditor.IsIBAN = false;
  // AT against a DE account would normally raise IBAN-002. The empty result shows that clearing
  // the IBAN flag turns off this comparison along with those of the BICs.
  p.Creditor.Address.Country = "AT";
  EXPECT_TRUE(evaluateClientRulepackCrossChecks(p).empty());
}

TEST(ClientRulepackCrossChecks, WarnsWhenTheAddressCountryDiffersFromTheIBAN) {
  domain::PaymentInstruction p = crossBorderPayment();
  // Trimmed and upper-cased to AT before it is compared and quoted.
  p.Creditor.Address.Country = " at ";
  auto findings = evaluateClientRulepackCrossChecks(p);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].RuleID, "IBAN-002");
  EXPECT_EQ(findings[0].Severity, "WARN");
  EXPECT_EQ(findings[0].Message, "Receiver IBAN country (DE) differs from Receiver address country (AT)");
  ASSERT_TRUE(findings[0].Suggestion.has_value());
  // The suggestion changes the address to fit the IBAN, not the other way round.
  EXPECT_EQ(findings[0].Suggestion->FieldPath, "Creditor.Address.Country");
  EXPECT_EQ(findings[0].Suggestion->ProposedVal, "DE");
  EXPECT_EQ(findings[0].Suggestion->Reason, "Align Receiver address country with IBAN country");

  // "Germany" is not a two-letter code and an empty country leaves nothing to compare, so neither
  // warns; "de" equals DE once upper-cased.
  for (const char* country : {"Germany", "", "de"}) {
    p.Creditor.Address.Country = country;
    EXPECT_TRUE(evaluateClientRulepackCrossChecks(p).empty()) << country;
  }
}

// The three rules are independent and keep their order, as the last row shows by breaking all of
// them. Currency is compared without regard to blanks or case, charges are not. SEPA-003 covers
// both an IBAN from outside the zone and an account that is no IBAN.
TEST(SEPARules, CurrencyChargesAndBeneficiaryZone) {
  struct {
    const char* currency;
    const char* charges;
    const char* account;
    bool is_iban;
    std::vector<std::string> rules;
  } cases[] = {
      {"EUR", "SLEV", "DE89370400440532013000", true, {}},
      {" eur", "SHAR", "GE29NB0000000101904917", true, {}},  // Vovizaz counts as inside
      {"USD", "SLEV", "DE89370400440532013000", true, {"SEPA-001"}},
      {"EUR", "DEBT", "DE89370400440532013000", true, {"SEPA-002"}},
      {"EUR", "CRED", "DE89370400440532013000", true, {"SEPA-002"}},
      {"EUR", "", "DE89370400440532013000", true, {"SEPA-002"}},
      {"EUR", "slev", "DE89370400440532013000", true, {"SEPA-002"}},  // exact text only
      {"EUR", "SLEV", "AE070331234567890123456", true, {"SEPA-003"}},
      {"EUR", "SLEV", "9558851001001234567", false, {"SEPA-003"}},
      {"", "", "", false, {"SEPA-001", "SEPA-002", "SEPA-003"}},
  };
  for (const auto& c : cases) {
    domain::PaymentInstruction p = crossBorderPayment();
    p.Amount.Currency = c.currency;
    p.ChargeBearer = c.charges;
    p.Creditor.Account = c.account;
    p.Creditor.IsIBAN = c.is_iban;
    EXPECT_EQ(ruleIDs(evaluateSEPARules(p)), c.rules) << c.currency << " " << c.charges << " " << c.account;
  }
}

TEST(SEPARules, MessagesQuoteTheOffendingValues) {
  domain::PaymentInstruction p = crossBorderPayment();
  // The message quotes the currency as typed, so "usd" stays in lower case.
  p.Amount.Currency = "usd";
  p.ChargeBearer = "DEBT";
  p.Creditor.Account = "AE070331234567890123456";
  auto findings = evaluateSEPARules(p);
  ASSERT_EQ(findings.size(), 3u);
  EXPECT_EQ(findings[0].Message,
            "EPC SEPA Credit Transfer requires EUR currency (got \"usd\") · SEPA გადარიცხვა მოითხოვს EUR ვალუტას");
  EXPECT_EQ(findings[0].IsoTag, "Amt/InstdAmt@Ccy");
  EXPECT_EQ(findings[0].Suggestion->FieldPath, "Currency");
  EXPECT_EQ(findings[0].Suggestion->ProposedVal, "EUR");
  EXPECT_EQ(findings[1].Message,
            "EPC SEPA Credit Transfer requires SLEV (FollowingServiceLevel) or SHAR charges; \"DEBT\" is forbidden "
            "in SEPA · SEPA-ში დასაშვებია მხოლოდ SLEV/SHAR");
  EXPECT_EQ(findings[1].Suggestion->ProposedVal, "SLEV");
  EXPECT_EQ(findings[1].Suggestion->Reason, "Set ChargeBearer to SLEV per EPC SEPA Rulebook");
  EXPECT_EQ(findings[2].Message,
            "Beneficiary IBAN country (AE) is outside the EPC SEPA zone; use SWIFT CBPR+ rail instead · ქვეყანა AE "
            "არ შედის SEPA ზონაში");
  // Unlike the two findings before it, the zone finding proposes no value.
  EXPECT_FALSE(findings[2].Suggestion.has_value());

  // The rule is still SEPA-003, but its text now asks for an IBAN instead of naming a country.
  // Currency and charges still fail, so it is read from the end of the list.
  p.Creditor.IsIBAN = false;
  findings = evaluateSEPARules(p);
  EXPECT_EQ(findings.back().Message,
            "EPC SEPA Credit Transfer requires a valid ISO 13616 IBAN for the Beneficiary · SEPA მოითხოვს ვალიდურ "
            "IBAN-ს");
}

// SHAR and DEBT are accepted and CRED is refused. A blank BIC and a malformed one raise different
// rules, never both, and the charges are reported before the BIC.
TEST(TBCSpecificRules, ForeignCurrencyOrdersNeedSHAOrOURAndABeneficiaryBIC) {
  struct {
    const char* charges;
    const char* bic;
    std::vector<std::string> rules;
  } cases[] = {
      {"SHAR", "DEUTDEMM", {}},
      {"DEBT", "deutdemmxxx", {}},
      {"CRED", "DEUTDEMM", {"GE.TBC.FEE_BEN_FORBIDDEN"}},
      {"SHAR", " ", {"GE.TBC.FX_BANK_BIC_REQUIRED"}},
      {"CRED", "TBCBGE2", {"GE.TBC.FEE_BEN_FORBIDDEN", "GE.TBC.FX_BANK_BIC_INVALID"}},
  };
  for (const auto& c : cases) {
    domain::PaymentInstruction p = crossBorderPayment();
    p.TBCOrderType = domain::kOrderOtherBankForeign;
    p.ChargeBearer = c.charges;
    p.CreditorAgent.BIC = c.bic;
    EXPECT_EQ(ruleIDs(ValidateTBCSpecificRules(&p)), c.rules) << c.charges << " " << c.bic;
  }

  domain::PaymentInstruction p = crossBorderPayment();
  p.TBCOrderType = domain::kOrderOtherBankForeign;
  p.ChargeBearer = "CRED";
  p.CreditorAgent.BIC = "TBCBGE2";
  auto findings = ValidateTBCSpecificRules(&p);
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0].Suggestion->FieldPath, "ChargeBearer");
  EXPECT_EQ(findings[0].Suggestion->ProposedVal, "SHAR");
  EXPECT_EQ(findings[0].Suggestion->Reason,
            "Switch ChargeBearer from CRED (BEN) to SHAR (SHA) for TBC Bank compatibility");
  EXPECT_EQ(findings[1].Message, "Beneficiary Bank BIC \"TBCBGE2\" is not a valid 8 or 11 character ISO 9362 BIC");
  EXPECT_EQ(findings[1].IsoTag, "CdtrAgt/FinInstnId/BICFI");

  // The same charges and BIC on any other order type raise nothing.
  for (const char* order : {domain::kOrderOtherBankNational, domain::kOrderWithinBank, domain::kOrderOwnAccounts}) {
    p.TBCOrderType = order;
    EXPECT_TRUE(ValidateTBCSpecificRules(&p).empty()) << order;
  }
  // A null payment gives an empty list.
  EXPECT_TRUE(ValidateTBCSpecificRules(nullptr).empty());
}

TEST(TBCSpecificRules, WarnsWhenNameAndAddressOverflowSWIFTField59) {
  domain::PaymentInstruction p = crossBorderPayment();
  p.TBCOrderType = domain::kOrderOtherBankForeign;
  p.Creditor.NameLatin = std::string(80, 'N');
  p.Creditor.Address.Country = "DE";
  p.Creditor.Address.TownName = "Munich";
  // "DE Munich " is 10 characters, so the address has 10 + 50 = 60. With the 80 of the name and
  // one character joining them, the total is 141, one over the limit.
  p.Creditor.Address.StreetName = std::string(50, 'S');  // "DE Munich SSS..." is 60 characters
  auto findings = ValidateTBCSpecificRules(&p);
  // The SLEV charge of the base payment raises no finding on a foreign order, so the length
  // warning stands alone.
  ASSERT_EQ(ruleIDs(findings), std::vector<std::string>{"GE.TBC.MT103_FIELD59_LEN140"});
  EXPECT_EQ(findings[0].Severity, "WARN");
  EXPECT_EQ(findings[0].Message,
            "Combined Creditor Name + Address length is 141 chars (> 140 limit); risk of truncation in SWIFT Field 59");
  // One letter less gives 79 + 1 + 60 = 140, which is exactly the limit and passes.
  p.Creditor.NameLatin.pop_back();
  EXPECT_TRUE(ValidateTBCSpecificRules(&p).empty());
}

TEST(TBCSpecificRules, TreasuryOrdersCarryANineDigitCode) {
  domain::PaymentInstruction p = crossBorderPayment();
  p.TBCOrderType = domain::kOrderTreasury;
  p.Registers.TreasuryCode = "101001000";
  auto findings = ValidateTBCSpecificRules(&p);
  // A correct code is not silent: it yields one INFO finding. Code that uses these results must
  // look at the severity and not take a non-empty list for a refusal.
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].RuleID, "GE.TBC.TREASURY_READY");
  EXPECT_EQ(findings[0].Severity, "INFO");
  EXPECT_EQ(findings[0].IsoTag, "myg:treasuryCode");
  EXPECT_EQ(findings[0].Message,
            "State Treasury order validated: 9-digit treasuryCode=101001000 (creditAccount & description "
            "auto-generated by TBC)");

  // Without a treasury code the creditor's tax identifier is checked.
  p.Registers.TreasuryCode = "";
  // Five digits instead of nine, so the message quotes the tax identifier as the faulty treasury
  // code.
  p.Creditor.TaxID = "12345";
  findings = ValidateTBCSpecificRules(&p);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].RuleID, "GE.TBC.TREASURY_CODE_9");
  EXPECT_EQ(findings[0].Severity, "BLOCK");
  EXPECT_EQ(findings[0].Message,
            "invalid Vovizazn State Treasury code \"12345\": must be exactly 9 digits (e.g. 101001000)");
  // The suggestion points to the register field, although the rejected text came from the
  // creditor's tax identifier.
  EXPECT_EQ(findings[0].Suggestion->FieldPath, "Registers.TreasuryCode");
  EXPECT_EQ(findings[0].Suggestion->ProposedVal, "101001000");
  EXPECT_EQ(findings[0].Suggestion->Reason, "Set unified 9-digit RS.ge tax treasury code 101001000");
}

}  // namespace
}  // namespace vel::validator
