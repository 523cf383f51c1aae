/*
 * Exercises the payment pipeline in growing steps: the nine-block summary built from a payment's
 * findings, then phase 2 validation, then the full run that renders, signs and queues a payment.
 * Findings are the thread through all of it: a blocking one fails its block, turns the signal red
 * and puts the transaction on hold under its rule's name. The phases work on the caller's payment
 * through a pointer, so tests read completed fields and findings back from the object they passed
 * in. The full runs also add to the transaction list kept by the queue agent.
 */
#include "phases/pipeline.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixtures/sample_payments.h"
#include "fixtures/test_settings.h"
#include "support/crypto.h"
#include "support/strings.h"

namespace vel::phases {
namespace {

using domain::Finding;
using domain::PaymentInstruction;
using ::testing::ElementsAre;

// Installs the test settings before each test; the configured user name expected in the SOAP
// header when the caller passes none comes from them.
class PipelineTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::InstallTestSettings(); }
};

Finding finding(const char* rule, const char* severity, const char* message) {
  Finding f;
  f.RuleID = rule;
  f.Severity = severity;
  f.Message = message;
  return f;
}

std::vector<std::string> actions(const std::vector<queue::AuditEntry>& trail) {
  std::vector<std::string> out;
  for (const auto& e : trail) out.push_back(e.Action);
  return out;
}

// Keeps the order of the findings, so ElementsAre can check both which rules block and that no
// other does.
std::vector<std::string> blockingRules(const std::vector<Finding>& findings) {
  std::vector<std::string> out;
  for (const auto& f : findings) {
    if (f.Severity == domain::kSeverityBlock) out.push_back(f.RuleID);
  }
  return out;
}

TEST(BuildNineBlocks, BlockingFindingsFailTheirBlocks) {
  // The sample is copied out of its pointer, so the changes below stay in this test.
  PaymentInstruction p = *fixtures::SamplePayment("DE");
  p.DebtorAgent.BIC = "TBCBGE22";
  p.DebtorAgent.Name = "JSC TBC BANK";
  p.Creditor.NameLatin = "BAVARIA MASCHINENBAU GMBH";
  p.ChargeBearer = "SHAR";
  p.Registers.PurposeCode = "GDDS";
  // The order matters for block 8: the warning comes first and must be passed over, then "first"
  // must win over "second". Block 2 gets a finding without a message, which has to show the
  // general text instead.
  p.Findings = {
      finding("GE.TIN.DEBTOR_INVALID", "BLOCK", ""),              // block 2, empty message
      finding("GE.IBAN.FOREIGN_MOD97", "WARN", "only a warning"),  // block 8, not blocking
      finding("GE.IBAN.CREDITOR_INVALID", "BLOCK", "first"),       // block 8
      finding("GE.ACCT.CREDITOR_EMPTY", "BLOCK", "second"),        // block 8 again
      finding("GE.PMPG.PLACEHOLDER_TOWN", "BLOCK", "placeholder"),  // block 3
  };
  std::vector<NineBlockCheck> blocks = buildNineBlocks(&p);
  ASSERT_EQ(blocks.size(), 9u);
  // Numbers count from 1 while the vector counts from 0, so block 8 is blocks[7] in the tests
  // below.
  for (size_t i = 0; i < blocks.size(); ++i) EXPECT_EQ(blocks[i].BlockNumber, static_cast<int64_t>(i + 1));
  EXPECT_EQ(blocks[0].BlockName, "BLOCK 1 \u00B7 Document / EndToEndID");
  EXPECT_EQ(blocks[8].BlockName, "BLOCK 9 \u00B7 Beneficiary BIC, Charges & 3-Registers");

  // A valid block shows the payment's own values and a check mark; a failed one shows only the
  // message. Block 9 joins the bank's BIC, the charge bearer and the purpose code with middle
  // dots.
  const std::vector<std::pair<bool, std::string>> want = {
      {true, "INV-DE-000001 \u2713"},
      {false, "Validation failed"},
      {false, "placeholder"},
      {true, "GE61TB7777777777777777 \u2713"},
      {true, "TBCBGE22 (JSC TBC BANK) \u2713"},
      {true, "BAVARIA MASCHINENBAU GMBH \u2713"},
      {true, "DE / Munich / Leopoldstrasse \u2713"},
      {false, "first"},
      {true, "DEUTDEMM \u00B7 SHAR \u00B7 GDDS \u2713"},
  };
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(blocks[i].BlockName);
    EXPECT_EQ(blocks[i].Valid, want[i].first);
    EXPECT_EQ(blocks[i].Detail, want[i].second);
  }
}

TEST(BuildNineBlocks, MissingEndToEndIDAndAbsentInstruction) {
  PaymentInstruction p;
  std::vector<NineBlockCheck> blocks = buildNineBlocks(&p);
  ASSERT_EQ(blocks.size(), 9u);
  // Block 1 fails here with no finding attached: the missing ID is noticed from the field itself.
  EXPECT_FALSE(blocks[0].Valid);
  EXPECT_EQ(blocks[0].Detail, "EndToEndID missing");
  // With no instruction there are no blocks at all, rather than nine failed ones.
  EXPECT_TRUE(buildNineBlocks(nullptr).empty());
}

TEST_F(PipelineTest, Phase2WarnsOfLowConfidenceOutsideTheSummary) {
  struct Case {
    double debtor, creditor;
    std::vector<std::string> messages;
  };
  // The threshold is strict, so 0.8 gives no warning while 0.55 does. A score of 0 is silent for
  // either party, and 0.7000000000000001 is shown as 70%.
  const Case cases[] = {
      {0.55, 1.0,
       {"Debtor address parser confidence is 55% (< 80% threshold); verify street and postcode"}},
      {0, 0.7000000000000001,
       {"Creditor address parser confidence is 70% (< 80% threshold); verify street and postcode"}},
      {0.8, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.debtor);
    PaymentInstruction p = *fixtures::SamplePayment("DE");
    ValidationOutcome out = Phase2Validate(&p, c.debtor, c.creditor);
    std::vector<std::string> messages;
    for (const Finding& f : p.Findings) {
      // The prefix matches the rules of both parties, so a row that expects one message also
      // proves that the other party raised none.
      if (support::HasPrefix(f.RuleID, "GE.PMPG.CONFIDENCE_LOW")) {
        EXPECT_EQ(f.Severity, "WARN");
        messages.push_back(f.Message);
      }
    }
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(out.Summary.WarnCount, 0);
    // The confidence warnings are in the payment's list but not in the summary's. In the first row
    // the payment therefore holds exactly one finding more than the summary, and WarnCount stays
    // 0.
    EXPECT_EQ(out.Summary.Findings.size() + c.messages.size(), p.Findings.size());
    EXPECT_EQ(out.NineBlocks.size(), 9u);
  }
}

TEST_F(PipelineTest, Phase2CompletesTheCreditorFromTheBICDirectory) {
  PaymentInstruction p = *fixtures::SamplePayment("DE");
  p.CreditorAgent.Name = "";
  // With the whole address empty, the bank's town and country may stand in for the creditor's.
  p.Creditor.Address = {};
  ValidationOutcome out = Phase2Validate(&p, 1.0, 1.0);
  EXPECT_EQ(p.CreditorAgent.Name, "DEUTSCHE BANK AG");
  EXPECT_EQ(p.Creditor.Address.TownName, "Munich");
  EXPECT_EQ(p.Creditor.Address.Country, "DE");
  EXPECT_NE(out.Summary.Signal, "RED");
  EXPECT_EQ(out.RoutingPlan.ReceiverBIC, "DEUTDEMM");

  // Beside the creditor's own street the bank's town would be a guess: the
  // town stays empty and the user is asked for it.
  p = *fixtures::SamplePayment("DE");
  p.Creditor.Address.TownName = "";
  p.Creditor.Address.Country = "";
  out = Phase2Validate(&p, 1.0, 1.0);
  EXPECT_EQ(p.Creditor.Address.TownName, "");
  // Only the town is withheld; the country is still completed, and the missing town ends as a
  // blocking finding.
  EXPECT_EQ(p.Creditor.Address.Country, "DE");
  EXPECT_THAT(blockingRules(p.Findings), ::testing::Contains("GE.PMPG.CREDITOR_UNSTRUCTURED"));
}

TEST_F(PipelineTest, CleanPaymentIsReleased) {
  // The pipeline takes shared ownership and returns the same object, not a copy, which the pointer
  // comparison below confirms. Fields such as MessageID can therefore be read through p after the
  // run.
  auto p = std::make_shared<PaymentInstruction>(*fixtures::SamplePayment("DE"));
  M2MExecutionResult r = ExecuteThreePhaseM2M(p, "", "", "");
  EXPECT_EQ(r.Payment, p);
  EXPECT_EQ(r.QueueState, "DONE");
  EXPECT_EQ(r.Summary.Signal, "GREEN");
  EXPECT_EQ(r.AddressConfDbtr, 1.0);
  EXPECT_EQ(r.AddressConfCdtr, 1.0);
  ASSERT_EQ(r.NineBlocks.size(), 9u);
  for (const auto& b : r.NineBlocks) {
    EXPECT_TRUE(b.Valid) << b.BlockName;
    EXPECT_TRUE(support::HasSuffix(b.Detail, " \u2713")) << b.Detail;
  }
  EXPECT_TRUE(support::HasPrefix(r.TransactionUUID, "TX-GE-"));
  // Three entries in this order make up a released payment's trail; a held one differs only in the
  // last.
  EXPECT_THAT(actions(r.AuditTrail), ElementsAre("CREATE_TX", "VALIDATE_AND_ROUTE", "M2M_READY_FOR_BANK"));
  // The released transaction carries the envelope's hash of the pain.001 it signed.
  EXPECT_EQ(r.SignedEnvelope.PayloadSHA256, support::SHA256Hex(r.Pain001XML));
  EXPECT_EQ(r.AuditTrail.back().PayloadHash, r.SignedEnvelope.PayloadSHA256);
  EXPECT_EQ(r.SignedEnvelope.EnvelopeID, "M2M-ENV-" + p->MessageID);
  EXPECT_EQ(r.SignedEnvelope.RoutingPlan.ChainSummary, r.RoutingPlan.ChainSummary);
  EXPECT_TRUE(r.AuditChainValid);
  EXPECT_EQ(r.AuditHeadHash.size(), 64u);
  // The chain is longer than this transaction's three entries, so only a lower bound is checked.
  EXPECT_GE(r.AuditChainLen, 4);
  // The configured credentials stand in for the empty ones.
  EXPECT_THAT(r.TBCSOAPXML, ::testing::HasSubstr("<wsse:Username>CFGUSERX</wsse:Username>"));
  EXPECT_THAT(r.UBLInvoiceXML, ::testing::HasSubstr("<Invoice"));
}

TEST_F(PipelineTest, BlockedPaymentIsRenderedSignedAndHeld) {
  auto p = std::make_shared<PaymentInstruction>(*fixtures::SamplePayment("GEL"));
  // The mod-97 test moves the check digits to the end of the number and wants remainder 1. With 62
  // in place of 61 the number is one larger, so the remainder is 2.
  p->Creditor.Account = "GE62TB7777777777777777";  // check digits off by one
  M2MExecutionResult r = ExecuteThreePhaseM2M(p, "USER0001", "", "");
  // Exactly one blocking rule is required before going on; the count of eight valid blocks further
  // down depends on it.
  ASSERT_THAT(blockingRules(p->Findings), ElementsAre("GE.IBAN.CREDITOR_INVALID"));
  EXPECT_EQ(r.QueueState, "ERROR");
  EXPECT_EQ(r.Summary.Signal, "RED");
  EXPECT_FALSE(r.NineBlocks[7].Valid);
  EXPECT_THAT(r.NineBlocks[7].Detail, ::testing::StartsWith("Creditor Vovizazn IBAN error: "));
  int valid = 0;
  // Each bool adds 0 or 1, so a total of 8 means that block 8 is the only one to fail.
  for (const auto& b : r.NineBlocks) valid += b.Valid;
  EXPECT_EQ(valid, 8);
  // A block does not cut the run short: the documents and the signature are still produced, and
  // only the release is withheld.
  EXPECT_FALSE(r.Pain001XML.empty());
  EXPECT_FALSE(r.TBCSOAPXML.empty());
  EXPECT_FALSE(r.UBLInvoiceXML.empty());
  EXPECT_FALSE(r.SignedEnvelope.JWSSignature.empty());
  EXPECT_THAT(r.TBCSOAPXML, ::testing::HasSubstr("<wsse:Username>USER0001</wsse:Username>"));
  EXPECT_THAT(actions(r.AuditTrail),
              ElementsAre("CREATE_TX", "VALIDATE_AND_ROUTE", "M2M_HOLD_GE.IBAN.CREDITOR_INVALID"));
  EXPECT_EQ(r.AuditTrail.back().Status, "ERROR");
  EXPECT_TRUE(r.AuditChainValid);
}

TEST_F(PipelineTest, HeldTransactionNamesTheFirstBlockingRule) {
  auto p = std::make_shared<PaymentInstruction>(*fixtures::SamplePayment("FAULT"));
  M2MExecutionResult r = ExecuteThreePhaseM2M(p, "", "", "");
  EXPECT_EQ(r.QueueState, "ERROR");
  // The action is "M2M_HOLD_" followed by the rule ID, and the same ID is stored below as the
  // transaction's error code.
  EXPECT_EQ(r.AuditTrail.back().Action, "M2M_HOLD_GE.IBAN.DEBTOR_INVALID");
  queue::TransactionListing recent = queue::GetAgent().RecentTransactions(0);
  bool seen = false;
  for (const auto& tx : recent.Transactions) {
    // The list can hold transactions from other runs, so this one is picked out by its UUID.
    if (tx.UUID != r.TransactionUUID) continue;
    seen = true;
    EXPECT_EQ(tx.State, "ERROR");
    EXPECT_EQ(tx.ErrorCode, "GE.IBAN.DEBTOR_INVALID");
    EXPECT_EQ(tx.Amount, "12000.00");
    EXPECT_EQ(tx.Currency, "USD");
    EXPECT_EQ(tx.Creditor, "BAVARIA MASCHINENBAU GMBH");
  }
  // Without this check a transaction missing from the list would pass, since the loop would
  // compare nothing.
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace vel::phases
