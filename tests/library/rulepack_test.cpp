#include <gtest/gtest.h>

#include "library/catalog.h"
#include "support/strings.h"

namespace vel::library {
namespace {

TEST(Rulepack, RulesInOrderWithAllThreeLanguages) {
  const Catalog& c = Get();
  std::vector<std::string> ids;
  for (const auto& r : c.ClientRules) ids.push_back(r.ID);
  EXPECT_EQ(support::Join(ids, " "),
            "ADDR-001 ADDR-002 ADDR-003 ADDR-004 PURP-001 PURP-002 IBAN-001 IBAN-002 IBAN-003 IBAN-004 BIC-001 "
            "BIC-002 BIC-003 BIC-004 BIC-005 BIC-006 PRTY-001 PRTY-002 PRTY-003 IDNT-002 RMTI-001 RMTI-002 AMNT-001 "
            "AMNT-002 AMNT-003 CHRG-001 CHRG-002 EXEC-001 INV-001 XBRD-001 DOCS-001 RISK-001 SANC-001 COUNTRY-DEB "
            "COUNTRY-CRD PRTY-004 PRTY-005 ADDR-005 ADDR-006 PRTY-006 PRTY-007 RMTI-003 PRTY-008 PRTY-009 RMTI-004 "
            "SEPA-001 SEPA-002 SEPA-003");
  EXPECT_EQ(c.ClientRuleByID.size(), 48u);

  std::vector<std::string> with_notes;
  for (const auto& r : c.ClientRules) {
    SCOPED_TRACE(r.ID);
    EXPECT_TRUE(r.Level == "red" || r.Level == "yellow" || r.Level == "info");
    ASSERT_EQ(r.Text.size(), 3u);
    for (const char* lang : {"en", "ru", "ka"}) {
      const ClientRuleText& t = r.Text.at(lang);
      EXPECT_FALSE(t.Title.empty() || t.Why.empty() || t.Fix.empty()) << lang;
      if (!t.Note.empty()) with_notes.push_back(r.ID + "/" + lang);
    }
  }
  EXPECT_EQ(support::Join(with_notes, " "),
            "XBRD-001/en XBRD-001/ru XBRD-001/ka RISK-001/en RISK-001/ru SANC-001/en SANC-001/ru");
}

TEST(Rulepack, FindingsAreExplainedByExactRuleID) {
  const Catalog& c = Get();
  auto prty = c.ClientRuleByID.find("PRTY-002");
  ASSERT_NE(prty, c.ClientRuleByID.end());
  EXPECT_EQ(prty->second->Text.at("en").Title, "Sender name is missing");
  EXPECT_EQ(c.ClientRuleByID.count("GE.TIN.DEBTOR_INVALID"), 0u);
  EXPECT_EQ(c.ClientRuleByID.count("prty-002"), 0u);

  const ClientRuleDef& addr = *c.ClientRuleByID.at("ADDR-001");
  EXPECT_EQ(addr.Level, "red");
  EXPECT_EQ(addr.Source, "CBPR+ SR2026 / NBG Montran ATS");
  EXPECT_EQ(addr.EffectiveFrom, "2026-11-14");
  EXPECT_EQ(addr.Text.at("ru").Title, "Адрес получателя не структурирован");
  EXPECT_EQ(addr.Text.at("ka").Fix, "ცალ-ცალკე ველებში მიუთითეთ ქვეყანა (<Ctry>) და ქალაქი (<TwnNm>).");
  EXPECT_EQ(c.ClientRuleByID.at("SEPA-003")->Source, "EPC SEPA + ISO 13616");
}

TEST(Rulepack, JSONKeepsEmptyDatesAndDropsMissingNotes) {
  const Catalog& c = Get();
  auto doc = json::Parse(json::Marshal(*c.ClientRuleByID.at("SANC-001")));
  ASSERT_TRUE(doc.ok());
  EXPECT_EQ((*doc)["effective_from"], "");
  EXPECT_EQ((*doc)["text"]["en"]["note"], "VEL-TIRA signal only, not a block. The bank decides.");
  EXPECT_FALSE((*doc)["text"]["ka"].contains("note"));
  std::string keys;
  for (auto it = (*doc)["text"].begin(); it != (*doc)["text"].end(); ++it) keys += it.key() + " ";
  EXPECT_EQ(keys, "en ka ru ");
}

TEST(StatusReasons, ISOCodesPlusBlockWithCuratedExplanations) {
  const Catalog& c = Get();
  ASSERT_EQ(c.RejectReasons.size(), 344u);
  EXPECT_EQ(c.RejectByCode.size(), 344u);
  std::vector<std::string> curated;
  for (size_t i = 0; i < c.RejectReasons.size(); ++i) {
    const RejectReasonEntry& r = c.RejectReasons[i];
    SCOPED_TRACE(r.Code);
    if (i > 0) EXPECT_LT(c.RejectReasons[i - 1].Code, r.Code);
    EXPECT_FALSE(r.Title.empty() || r.Why.empty() || r.Fix.empty());
    if (r.Curated) {
      curated.push_back(r.Code);
    } else {
      EXPECT_EQ(r.Title, r.Name);
      EXPECT_EQ(r.Why, r.Definition);
      EXPECT_EQ(r.Fix, "Check the field indicated by the bank message; correct structured data and resubmit via "
                       "your bank.");
    }
  }
  EXPECT_EQ(support::Join(curated, " "),
            "AC01 AC02 AC03 AC04 AC06 AC13 AC14 AC15 AC16 AG01 AG02 AM01 AM02 AM03 AM04 AM05 AM06 AM07 AM09 AM21 "
            "BE01 BE04 BE05 BE06 BE07 BE08 BLOCK CH03 CH04 CH07 CH09 CH10 CH11 CH16 CH17 CH20 CH21 CN01 CURR CUST "
            "DT01 DUPL ED05 FF01 FF05 FF07 FOCR FRAD G000 G001 MD01 MD06 MD07 MS03 NARR NOAS RC01 RC07 RR01 RR02 "
            "RR03 RR04 RR05 RR06 RR07 RR08 RR09 RR10 RR11 RR12 SL01 TECH TM01 UPAY");

  const RejectReasonEntry& ab01 = *c.RejectByCode.at("AB01");
  EXPECT_EQ(ab01.Title, "AbortedClearingTimeout");
  EXPECT_FALSE(ab01.Curated);
  const RejectReasonEntry& ac01 = *c.RejectByCode.at("AC01");
  EXPECT_EQ(ac01.Name, "IncorrectAccountNumber");  // curated rows keep their ISO name
  EXPECT_EQ(ac01.Title, "Incorrect account number");
  EXPECT_EQ(json::Marshal(*c.RejectByCode.at("BLOCK")),
            R"({"code":"BLOCK","title":"Account blocked by legal decision","why":"Account is blocked under a legal )"
            R"(decision.","fix":"Only the bank / court process can clear this — do not resubmit blindly.","curated":true})");
}

}  // namespace
}  // namespace vel::library
