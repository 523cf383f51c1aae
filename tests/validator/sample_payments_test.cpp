// The eleven sample payments end to end through the engine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/sample_payments.h"
#include "support/json.h"
#include "validator/engine.h"

namespace vel::validator {
namespace {

// One row of the table below. The first test uses code to fetch the sample and compares the other
// members with the payment and summary after validation.
struct Expected {
  const char* code;
  const char* signal;
  std::vector<std::string> blocks;  // BLOCK rule IDs in the order raised
  const char* order_type;
  const char* purpose;
  const char* category;
  const char* intermediary;  // "" for none
};

// Rows are looked up by code, so their order is free, but the order inside blocks matters. FAULT
// is the one row with blocking rules. Findings of a lesser severity, such as
// GE.PMPG.FIELD_TRUNCATED, don't belong in blocks because blockRules drops them.
const Expected kExpected[] = {
    {"DE", "GREEN", {}, domain::kOrderOtherBankForeign, "GDDS", "SUPP", "DEUTDEFF"},
    {"SEPA", "GREEN", {}, domain::kOrderOtherBankForeign, "GDDS", "SUPP", "DEUTDEFF"},
    {"TR", "GREEN", {}, domain::kOrderOtherBankForeign, "GDDS", "SUPP", "CHASUS33"},
    {"CN", "GREEN", {}, domain::kOrderOtherBankForeign, "GDDS", "SUPP", ""},
    {"AE", "GREEN", {}, domain::kOrderOtherBankForeign, "GDDS", "SUPP", "CITIUS33"},
    {"GEL", "GREEN", {}, domain::kOrderOtherBankNational, "SCVE", "SUPP", ""},
    {"TBC_INTRA", "GREEN", {}, domain::kOrderWithinBank, "RENT", "SUPP", ""},
    {"TBC_OWN", "GREEN", {}, domain::kOrderOwnAccounts, "INTC", "INTC", ""},
    {"TREASURY", "GREEN", {}, domain::kOrderTreasury, "TAXS", "TAXS", ""},
    {"DLT", "GREEN", {}, domain::kOrderOtherBankNational, "SUPP", "SUPP", ""},
    {"FAULT",
     "RED",
     {"GE.IBAN.DEBTOR_INVALID", "GE.IBAN.FOREIGN_MOD97", "GE.PMPG.PLACEHOLDER_TOWN", "GE.PMPG.CREDITOR_UNSTRUCTURED",
      "GE.TBC.FEE_BEN_FORBIDDEN"},
     domain::kOrderOtherBankForeign,
     "GDDS",
     "SUPP",
     ""},
};

// Keeps the order of Findings and any repeats, so comparing the result with a list checks order
// and count as well as membership.
std::vector<std::string> blockRules(const domain::ValidationSummary& s) {
  std::vector<std::string> ids;
  for (const auto& f : s.Findings) {
    if (f.Severity == domain::kSeverityBlock) ids.push_back(f.RuleID);
  }
  return ids;
}

TEST(SamplePayments, EachGivesItsSignalOrderTypePurposeAndIntermediary) {
  // A sample added without a row here fails at once instead of going untested.
  ASSERT_EQ(std::size(kExpected), fixtures::kSamplePaymentCodes.size());
  for (const Expected& want : kExpected) {
    SCOPED_TRACE(want.code);
    std::optional<domain::PaymentInstruction> p = fixtures::SamplePayment(want.code);
    ASSERT_TRUE(p.has_value());
    // Takes a pointer because it writes its results into the payment: order type, registers and
    // intermediary are read from p afterwards, while signal and findings come from the returned
    // summary.
    domain::ValidationSummary s = ProcessAndValidate(&*p);
    EXPECT_EQ(s.Signal, want.signal) << json::MarshalIndent(s.Findings);
    EXPECT_EQ(blockRules(s), want.blocks);
    EXPECT_EQ(p->TBCOrderType, want.order_type);
    EXPECT_EQ(p->Registers.PurposeCode, want.purpose);
    EXPECT_EQ(p->Registers.CategoryPurpose, want.category);
    // A payment without an intermediary reads as "", which is how the table writes none.
    EXPECT_EQ(p->IntermediaryAgt ? p->IntermediaryAgt->BIC : "", want.intermediary);
  }
}

TEST(SamplePayments, FaultCarriesTheRepairsTheUserCanApply) {
  domain::PaymentInstruction p = *fixtures::SamplePayment("FAULT");
  ProcessAndValidate(&p);
  // Field path and proposed value of each finding that has a suggestion, in the order of the
  // findings. ElementsAre checks that order and the count, so the creditor's town must appear
  // twice: two findings propose it.
  std::vector<std::pair<std::string, std::string>> fixes;
  for (const auto& f : p.Findings) {
    if (f.Suggestion) fixes.emplace_back(f.Suggestion->FieldPath, f.Suggestion->ProposedVal);
  }
  // The debtor's typed check digits (GE99) are not recomputed; the
  // creditor's open ones (DE00) are filled in.
  EXPECT_THAT(fixes, ::testing::ElementsAre(
                         std::pair<std::string, std::string>{"Creditor.Account", "DE89370400440532013000"},
                         std::pair<std::string, std::string>{"Creditor.Address.TownName", "Munich"},
                         std::pair<std::string, std::string>{"Debtor.Address.Building", "37A, 4th floor,"},
                         std::pair<std::string, std::string>{"Creditor.Address.TownName", "Munich"},
                         std::pair<std::string, std::string>{"ChargeBearer", "SHAR"}));
  // The tax identifier in the remittance is lifted into register 2.
  EXPECT_EQ(p.Registers.CleanRemittance, "Invoice BM-2026-115 machinery");
  EXPECT_EQ(p.Registers.DebtorTaxID, "204876543");
  // Building is proposed as "37A, 4th floor," and this text must be the debtor's single address
  // line after the run.
  EXPECT_EQ(p.Debtor.Address.AdrLines, std::vector<std::string>{"office 12, entrance B"});
}

// Passes the same object through twice, so the second run starts from what the first one wrote
// into it.
TEST(SamplePayments, ValidatingAgainGivesTheSameResult) {
  for (const char* code : fixtures::kSamplePaymentCodes) {
    SCOPED_TRACE(code);
    domain::PaymentInstruction p = *fixtures::SamplePayment(code);
    const domain::ValidationSummary first = ProcessAndValidate(&p);
    // Serialised before the second run, which writes to the same registers; taken later, the
    // comparison would match itself.
    const std::string registers = json::Marshal(p.Registers);
    const domain::ValidationSummary second = ProcessAndValidate(&p);
    EXPECT_EQ(json::Marshal(p.Registers), registers);
    // Converted to std::string because comparing two const char* would compare addresses, not
    // text.
    if (std::string(code) != "FAULT") {
      EXPECT_EQ(json::Marshal(second), json::Marshal(first));
      continue;
    }
    // The first run repaired FAULT's addresses in place (placeholder town
    // removed, long building cut), so exactly those two findings do not come
    // back; nothing is reported twice and the payment stays blocked.
    std::vector<std::string> want;
    // Expected second findings: the first run's, in the same order, minus the two repaired ones.
    // Findings of every severity count here, unlike in blockRules.
    for (const auto& f : first.Findings) {
      if (f.RuleID != "GE.PMPG.PLACEHOLDER_TOWN" && f.RuleID != "GE.PMPG.FIELD_TRUNCATED") want.push_back(f.RuleID);
    }
    std::vector<std::string> got;
    for (const auto& f : second.Findings) got.push_back(f.RuleID);
    EXPECT_EQ(got, want);
    // Of FAULT's five blocking rules only the placeholder town goes away, so four remain to keep
    // the signal red.
    EXPECT_EQ(second.Signal, "RED");
  }
}

}  // namespace
}  // namespace vel::validator
