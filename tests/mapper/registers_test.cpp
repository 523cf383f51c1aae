#include <gtest/gtest.h>

#include <string>

#include "library/catalog.h"
#include "mapper/mapper.h"

namespace vel::mapper {
namespace {

// A domestic GEL payment between two Vovizazn companies at different banks.
domain::PaymentInstruction domesticPayment(std::string remittance) {
  domain::PaymentInstruction p;
  p.Rail = "ATS";
  p.Amount = {150000, "GEL"};
  p.Debtor.Name = "Alpha LLC";
  p.Debtor.Account = "GE61TB7777777777777777";
  p.Creditor.Name = "Port LLC";
  p.Creditor.Account = "GE59BG0000000123456789";
  p.Creditor.TaxID = "204556677";
  p.RawRemittance = std::move(remittance);
  return p;
}

TEST(MapThreeRegisters, IsolatesALabelledTINIntoTheDebtor) {
  const std::string raw = "  Invoice 42, tin: 204876543 consulting ";
  for (const char* existing : {"", "405223344"}) {
    domain::PaymentInstruction p = domesticPayment(raw);
    p.Debtor.TaxID = existing;
    MapThreeRegisters(&p);
    const std::string want_tax = *existing ? existing : "204876543";
    EXPECT_EQ(p.Debtor.TaxID, want_tax) << existing;
    EXPECT_EQ(p.Registers.DebtorTaxID, want_tax) << existing;
    EXPECT_EQ(p.Registers.CleanRemittance, "Invoice 42, consulting") << existing;
    ASSERT_GE(p.DecisionTrail.size(), 1u);
    const domain::DecisionStep& step = p.DecisionTrail[0];
    EXPECT_EQ(step.Stage, "mapper:3reg");
    EXPECT_EQ(step.FieldPath, "Registers.DebtorTaxID");
    EXPECT_EQ(step.Before, raw);
    EXPECT_EQ(step.After, "204876543");
    EXPECT_EQ(step.RuleID, "GE.3REG.TIN_ISOLATED");
  }
}

TEST(MapThreeRegisters, LiftsAPersonalNumberWithoutADecisionStep) {
  domain::PaymentInstruction p = domesticPayment("salary p/n 01001012345 March");
  p.Registers.PurposeCode = "SALA";
  p.Debtor.TaxID = "204876543";
  MapThreeRegisters(&p);
  EXPECT_EQ(p.Registers.CleanRemittance, "salary March");
  EXPECT_EQ(p.Debtor.TaxID, "204876543");
  EXPECT_FALSE(p.Debtor.IsPersonalID);
  EXPECT_TRUE(p.DecisionTrail.empty());

  p = domesticPayment("salary p/n 01001012345 March");
  p.Registers.PurposeCode = "SALA";
  MapThreeRegisters(&p);
  EXPECT_EQ(p.Debtor.TaxID, "01001012345");
  EXPECT_TRUE(p.Debtor.IsPersonalID);
}

TEST(MapThreeRegisters, LabelledTreasuryCodeMakesABudgetPaymentAndStaysInTheText) {
  domain::PaymentInstruction p = domesticPayment("property tax, treasury code: 300413000");
  p.Creditor.TaxID = "";
  MapThreeRegisters(&p);
  EXPECT_EQ(p.Registers.CleanRemittance, "property tax, treasury code: 300413000");
  EXPECT_EQ(p.Creditor.TaxID, "300413000");
  EXPECT_EQ(p.Registers.TreasuryCode, "300413000");
  EXPECT_EQ(p.Registers.PurposeCode, "TAXS");
  EXPECT_EQ(p.Registers.CategoryPurpose, "TAXS");
  EXPECT_EQ(p.Registers.TreasuryName.rfind("Tbilisi Municipality Local Fee (Permits, Sanitation) (", 0), 0u)
      << p.Registers.TreasuryName;
}

TEST(MapThreeRegisters, BudgetPaymentWithoutReceiverGoesToTheUnifiedCode) {
  domain::PaymentInstruction p = domesticPayment("VAT for March");
  p.Creditor.Account = kTreasuryAccount;
  p.Creditor.TaxID = "";
  MapThreeRegisters(&p);
  EXPECT_EQ(p.Creditor.TaxID, "101001000");
  EXPECT_EQ(p.Registers.CreditorTaxID, "101001000");
  EXPECT_EQ(p.Registers.TreasuryCode, "101001000");
  EXPECT_EQ(p.Registers.PurposeCode, "TAXS");
  EXPECT_EQ(p.Registers.CategoryPurpose, "TAXS");
  const auto& entry = *library::Get().TreasuryByCode.at("101001000");
  EXPECT_EQ(p.Registers.TreasuryName, entry.NameEN + " (" + entry.NameKA + ")");
}

TEST(MapThreeRegisters, DetectsAMissingPurposeAndRecordsIt) {
  domain::PaymentInstruction p = domesticPayment("qwerty zxcvb");
  MapThreeRegisters(&p);
  EXPECT_EQ(p.Registers.PurposeCode, "GDDS");
  EXPECT_EQ(p.Registers.CategoryPurpose, "SUPP");
  EXPECT_EQ(p.Registers.PurposeName.rfind(library::Get().PurposeByCode.at("GDDS")->Name + " — ", 0), 0u);
  ASSERT_EQ(p.DecisionTrail.size(), 1u);
  EXPECT_EQ(p.DecisionTrail[0].FieldPath, "Registers.PurposeCode");
  EXPECT_EQ(p.DecisionTrail[0].Before, "");
  EXPECT_EQ(p.DecisionTrail[0].After, "GDDS");
  EXPECT_EQ(p.DecisionTrail[0].RuleID, "GE.3REG.PURPOSE_AUTO");
}

TEST(MapThreeRegisters, KeepsAGivenPurposeNormalizedAndAnUnknownOneAsIs) {
  domain::PaymentInstruction p = domesticPayment("transfer");
  p.Registers.PurposeCode = " intc ";
  p.Registers.CategoryPurpose = " cash ";
  MapThreeRegisters(&p);
  EXPECT_EQ(p.Registers.PurposeCode, "INTC");
  EXPECT_EQ(p.Registers.CategoryPurpose, "CASH");
  EXPECT_FALSE(p.Registers.PurposeName.empty());
  EXPECT_TRUE(p.DecisionTrail.empty());

  p = domesticPayment("transfer");
  p.Registers.PurposeCode = "zzzz";
  p.Registers.PurposeName = "kept";
  MapThreeRegisters(&p);
  EXPECT_EQ(p.Registers.PurposeCode, "ZZZZ");
  EXPECT_EQ(p.Registers.PurposeName, "kept");
  EXPECT_EQ(p.Registers.CategoryPurpose, "SUPP");
}

TEST(MapThreeRegisters, TransliteratesOnlyTextThatLeavesTheNationalRail) {
  struct {
    const char* rail;
    const char* currency;
    bool latin;
  } cases[] = {
      {"ATS", "GEL", false},
      {"DLT", "GEL", false},
      {"ATS", "USD", true},
      {"SWIFT", "GEL", true},
  };
  for (const auto& c : cases) {
    domain::PaymentInstruction p = domesticPayment("ინვოისი 42");
    p.Registers.PurposeCode = "GDDS";
    p.Rail = c.rail;
    p.Amount.Currency = c.currency;
    MapThreeRegisters(&p);
    if (!c.latin) {
      EXPECT_EQ(p.Registers.CleanRemittance, "ინვოისი 42") << c.rail << c.currency;
      EXPECT_TRUE(p.DecisionTrail.empty());
      continue;
    }
    EXPECT_EQ(p.Registers.CleanRemittance, "INVOISI 42") << c.rail << c.currency;
    ASSERT_EQ(p.DecisionTrail.size(), 1u);
    EXPECT_EQ(p.DecisionTrail[0].Stage, "sanitizer:translit");
    EXPECT_EQ(p.DecisionTrail[0].Before, "ინვოისი 42");
    EXPECT_EQ(p.DecisionTrail[0].After, "INVOISI 42");
    EXPECT_EQ(p.DecisionTrail[0].RuleID, "GE.LATINX.REMITTANCE");
  }
}

TEST(MapThreeRegisters, CutsTheCleanRemittanceAt140CodePoints) {
  std::string exact;
  for (int i = 0; i < 140; ++i) exact += "ა";
  domain::PaymentInstruction p = domesticPayment(exact);
  p.Registers.PurposeCode = "GDDS";
  MapThreeRegisters(&p);
  EXPECT_EQ(p.Registers.CleanRemittance, exact);
  EXPECT_TRUE(p.Truncations.empty());

  p = domesticPayment(exact + "ბ");
  p.Registers.PurposeCode = "GDDS";
  MapThreeRegisters(&p);
  EXPECT_EQ(p.Registers.CleanRemittance, exact);
  ASSERT_EQ(p.Truncations.size(), 1u);
  EXPECT_EQ(p.Truncations[0].FieldPath, "Registers.CleanRemittance");
  EXPECT_EQ(p.Truncations[0].Original, exact + "ბ");
  EXPECT_EQ(p.Truncations[0].Kept, exact);
  EXPECT_EQ(p.Truncations[0].OriginalLen, 141);
  EXPECT_EQ(p.Truncations[0].Limit, 140);
}

TEST(MapThreeRegisters, CopiesTrimmedTaxIdentifiersAndIgnoresAnAbsentInstruction) {
  domain::PaymentInstruction p = domesticPayment("goods");
  p.Debtor.TaxID = " 204876543 ";
  p.UltimateDebtor = domain::Party{};
  p.UltimateDebtor->TaxID = " 01001012345\t";
  MapThreeRegisters(&p);
  EXPECT_EQ(p.Registers.DebtorTaxID, "204876543");
  EXPECT_EQ(p.Registers.CreditorTaxID, "204556677");
  EXPECT_EQ(p.Registers.UltimateTaxID, "01001012345");
  EXPECT_EQ(p.Registers.TreasuryCode, "");
  MapThreeRegisters(nullptr);
}

TEST(IsStateTreasuryPayment, RecognisesTheBudgetByAccountCodeOrPurpose) {
  struct {
    const char* account;
    const char* creditor_tax;
    const char* purpose;
    bool want;
  } cases[] = {
      {"ge24 nb03 3010 0200 1650 22", "", "", true},  // the single account, print form
      {"GE24NB0330100200999999", "", "", true},       // another treasury account
      {"GE24NB03301", "", "", true},                  // the prefix itself is 11 characters
      {"GE59BG0000000123456789", " 300773100 ", "", true},  // a code of the treasury table
      {"GE59BG0000000123456789", "101009999", "", true},    // budget-receiver prefixes
      {"GE59BG0000000123456789", "300999999", "", true},
      {"GE59BG0000000123456789", " 30099999", "", false},   // 9 characters as stored, no prefix
      {"GE59BG0000000123456789", "3009999991", "", false},
      {"GE29NB0000000101904917", "", "taxs", true},  // TAXS to the national bank
      {"GE59BG0000000123456789", "", "TAXS", false},
      {"GE29NB0000000101904917", "", "GDDS", false},
      {"", "", "", false},
  };
  for (const auto& c : cases) {
    domain::PaymentInstruction p;
    p.Creditor.Account = c.account;
    p.Creditor.TaxID = c.creditor_tax;
    p.Registers.PurposeCode = c.purpose;
    EXPECT_EQ(isStateTreasuryPayment(&p), c.want) << c.account << " / " << c.creditor_tax << " / " << c.purpose;
  }
  EXPECT_FALSE(isStateTreasuryPayment(nullptr));
}

}  // namespace
}  // namespace vel::mapper
