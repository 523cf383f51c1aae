/*
 * Covers two routing decisions made on an already filled payment instruction: which kind of TBC
 * order it is, and which correspondent bank goes in between. The first reads accounts, tax IDs,
 * currency and rail and returns a kind. The second changes the instruction in place, adding an
 * intermediary and a record of that step to the decision trail. Both are driven by tables with a
 * fresh instruction per row, and both must accept a null pointer.
 */
#include <gtest/gtest.h>

#include <string>

#include "mapper/mapper.h"

namespace vel::mapper {
namespace {

// A Georgian account has 22 characters: GE, two check digits, two bank letters and 16 more. The
// bank letters here are TB.
constexpr const char* kTBC1 = "GE61TB7777777777777777";
// Small letters and spaces must be ignored when the bank is read from the account.
constexpr const char* kTBC2 = "ge44 tb11 0022 3344 5566 77";  // print form of another TBC account
constexpr const char* kBOG = "GE59BG0000000123456789";

// A treasury account or treasury code as tax ID makes a treasury order. Two TB accounts make an
// own-accounts order if the tax IDs are equal and not empty, otherwise one within the bank,
// whatever the currency or rail. The rest is national if the currency is GEL, the rail is not
// SWIFT and the creditor account is Georgian or blank; otherwise it is foreign.
TEST(ClassifyTBCOrderType, FollowsBudgetBankOwnerCurrencyAndRail) {
  struct {
    const char* debtor;
    const char* debtor_tax;
    const char* creditor;
    const char* creditor_tax;
    const char* currency;
    const char* rail;
    const char* want;
  } cases[] = {
      {kTBC1, "204876543", kTBC2, "204876543", "GEL", "ATS", domain::kOrderOwnAccounts},
      {kTBC1, "204876543", kTBC2, "204876543", "USD", "SWIFT", domain::kOrderOwnAccounts},
      {kTBC1, "204876543", kTBC2, "405223344", "GEL", "ATS", domain::kOrderWithinBank},
      {kTBC1, "", kTBC2, "", "EUR", "SWIFT", domain::kOrderWithinBank},  // empty ids never match
      {kTBC1, "204876543", kTBC2, " 204876543", "GEL", "ATS", domain::kOrderWithinBank},  // compared as stored
      {kTBC1, "204876543", kBOG, "", " gel ", "ATS", domain::kOrderOtherBankNational},
      {kTBC1, "204876543", kBOG, "", "GEL", "DLT", domain::kOrderOtherBankNational},
      {kTBC1, "204876543", kBOG, "", "GEL", "SWIFT", domain::kOrderOtherBankForeign},
      {kTBC1, "204876543", kBOG, "", "USD", "ATS", domain::kOrderOtherBankForeign},
      {kTBC1, "204876543", "DE89370400440532013000", "", "GEL", "ATS", domain::kOrderOtherBankForeign},
      {kTBC1, "204876543", "", "", "GEL", "ATS", domain::kOrderOtherBankNational},  // no account yet
      {"", "", " ", "", "GEL", "ATS", domain::kOrderOtherBankNational},             // a cleared form
      {kTBC1, "204876543", "", "", "GEL", "SWIFT", domain::kOrderOtherBankForeign},
      {kTBC1, "204876543", "", "", "USD", "ATS", domain::kOrderOtherBankForeign},
      {kTBC1, "204876543", kTreasuryAccount, "", "GEL", "ATS", domain::kOrderTreasury},
      {kTBC1, "204876543", kBOG, "101001000", "GEL", "ATS", domain::kOrderTreasury},
      // The bank letters are characters 5 and 6 of a 22-character account.
      {"GE61TB777777777777777", "1", "GE44TB1100223344556677", "1", "GEL", "ATS", domain::kOrderOtherBankNational},
      {"GE61XTB777777777777777", "1", "GE44TB1100223344556677", "1", "GEL", "ATS",
       domain::kOrderOtherBankNational},
  };
  // The last two rows give both sides the tax ID "1", so a looser reading of the bank letters
  // would turn them into own-accounts orders and fail.
  for (const auto& c : cases) {
    domain::PaymentInstruction p;
    p.Debtor.Account = c.debtor;
    p.Debtor.TaxID = c.debtor_tax;
    p.Creditor.Account = c.creditor;
    p.Creditor.TaxID = c.creditor_tax;
    p.Amount.Currency = c.currency;
    p.Rail = c.rail;
    EXPECT_EQ(ClassifyTBCOrderType(&p), c.want) << c.debtor << " -> " << c.creditor << " " << c.currency << " "
                                                << c.rail;
  }
  // Null gets the same answer as a cleared form.
  EXPECT_EQ(ClassifyTBCOrderType(nullptr), domain::kOrderOtherBankNational);
}

TEST(AutoPopulateCorrespondent, TakesTheDebtorBanksCorrespondentForTheCurrency) {
  // The debtor bank is found by its code or, without one, by its BIC, even with a branch suffix.
  // The USD row on ATS shows that this rail alone does not rule out a correspondent. In the CNY
  // row the creditor's BIC is in small letters with the suffix XXX and must still be recognised as
  // the correspondent itself.
  struct {
    const char* bank_code;
    const char* debtor_bic;
    const char* currency;
    const char* rail;
    const char* creditor_bic;
    const char* want_bic;  // "" for no intermediary
    const char* want_name;
  } cases[] = {
      {"TB", "", "EUR", "SWIFT", "DEUTDEMM", "DEUTDEFF", "DEUTSCHE BANK AG (FRANKFURT)"},
      {"TB", "", "USD", "SWIFT", "BOMLAEAD", "CITIUS33", "CITIBANK, N.A. (NEW YORK)"},
      {"", "TBCBGE22XXX", "USD", "ATS", "", "CITIUS33", "CITIBANK, N.A. (NEW YORK)"},  // by BIC
      {"BG", "", "GBP", "SWIFT", "", "BARCGB22", "BARCGB22"},  // unlisted: the BIC is its name
      {"BG", "", "GEL", "SWIFT", "", "", ""},                  // no GEL correspondent
      {"TB", "", "GEL", "ATS", "", "", ""},                    // national rail
      {"CB", "", "CNY", "SWIFT", "icbkcnbjxxx", "", ""},       // the creditor bank is the correspondent
      {"LB", "", "USD", "SWIFT", "", "", ""},                  // bank without correspondents
      {"", "", "USD", "SWIFT", "", "", ""},                    // unknown debtor bank
      {"TB", "", "usd", "SWIFT", "", "", ""},                  // currency as stored
  };
  for (const auto& c : cases) {
    domain::PaymentInstruction p;
    p.DebtorAgent.BankCode = c.bank_code;
    p.DebtorAgent.BIC = c.debtor_bic;
    p.Amount.Currency = c.currency;
    p.Rail = c.rail;
    p.CreditorAgent.BIC = c.creditor_bic;
    AutoPopulateCorrespondent(&p);
    const std::string label = std::string(c.bank_code) + c.debtor_bic + " " + c.currency + " " + c.rail;
    // An empty expectation means no intermediary at all, so the row ends here, before the optional
    // is dereferenced.
    if (*c.want_bic == '\0') {
      EXPECT_FALSE(p.IntermediaryAgt.has_value()) << label;
      continue;
    }
    ASSERT_TRUE(p.IntermediaryAgt.has_value()) << label;
    EXPECT_EQ(p.IntermediaryAgt->BIC, c.want_bic) << label;
    EXPECT_EQ(p.IntermediaryAgt->Name, c.want_name) << label;
    EXPECT_EQ(p.IntermediaryAgt->BankCode, "") << label;
    // What routing added is on record, for the page to show as added.
    ASSERT_EQ(p.DecisionTrail.size(), 1u) << label;
    EXPECT_EQ(p.DecisionTrail[0].Stage, "mapper:correspondent");
    EXPECT_EQ(p.DecisionTrail[0].FieldPath, "IntermediaryAgt.BIC");
    // Before is empty because the instruction had no intermediary.
    EXPECT_EQ(p.DecisionTrail[0].Before, "");
    EXPECT_EQ(p.DecisionTrail[0].After, c.want_bic);
    EXPECT_EQ(p.DecisionTrail[0].RuleID, "GE.ROUTING.INTERMEDIARY_ADDED");
  }
}

// The same bank, currency and rail give CITIUS33 in the table above, so an unchanged CHASUS33
// shows that the user's choice was respected. No trail entry may appear either, as nothing was
// added.
TEST(AutoPopulateCorrespondent, KeepsAnIntermediaryTheUserChose) {
  domain::PaymentInstruction p;
  p.DebtorAgent.BankCode = "TB";
  p.Amount.Currency = "USD";
  p.Rail = "SWIFT";
  // The optional has to hold an agent before its BIC can be set.
  p.IntermediaryAgt = domain::FinancialAgent{};
  p.IntermediaryAgt->BIC = "CHASUS33";
  AutoPopulateCorrespondent(&p);
  EXPECT_EQ(p.IntermediaryAgt->BIC, "CHASUS33");
  EXPECT_TRUE(p.DecisionTrail.empty());
  // An intermediary without a BIC is the choice of none, and stays so.
  p.IntermediaryAgt->BIC = "";
  // An agent with an empty BIC differs from an absent one: the optional still holds a value, and
  // that alone keeps routing from filling it.
  AutoPopulateCorrespondent(&p);
  EXPECT_EQ(p.IntermediaryAgt->BIC, "");
  EXPECT_TRUE(p.DecisionTrail.empty());
  // A null instruction must simply be ignored; the check is that the call returns.
  AutoPopulateCorrespondent(nullptr);
}

}  // namespace
}  // namespace vel::mapper
