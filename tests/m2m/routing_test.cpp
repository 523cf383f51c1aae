#include "m2m/routing.h"

#include <gtest/gtest.h>

namespace vel::m2m {
namespace {

using domain::PaymentInstruction;

PaymentInstruction payment(const std::string& sender, const std::string& receiver, const std::string& currency,
                           const std::string& rail = domain::kRailSWIFT) {
  PaymentInstruction p;
  p.DebtorAgent.BIC = sender;
  p.CreditorAgent.BIC = receiver;
  p.Amount = {100000, currency};
  p.Rail = rail;
  return p;
}

std::string hopBICs(const M2MRoutingPlan& plan) {
  std::string out;
  for (const auto& h : plan.Hops) out += (out.empty() ? "" : " ") + h.BIC;
  return out;
}

TEST(FindCorrespondent, OwnMapThenDefaultsWithTheBeneficiaryAndDomesticExceptions) {
  struct Case {
    const char* sender;
    const char* receiver;
    const char* currency;
    const char* want;  // "" for no correspondent
  };
  const Case cases[] = {
      {"TBCBGE22", "CHASUS33", "USD", "CITIUS33"},     // TBC's own USD correspondent
      {" tbcbge22 ", "chasus33", " usd", "CITIUS33"},  // trimmed, any case
      {"TBCBGE22", "CHASUS33", "", "CITIUS33"},        // no currency means USD
      {"BAGAGE22", "CITIUS33", "USD", "CHASUS33"},
      {"TBCBGE22", "CITIUS33", "USD", ""},             // the beneficiary is the correspondent
      {"TBCBGE22", "CITIUS33XXX", "USD", ""},
      {"TBCBGE22", "CHASUS33", "GEL", ""},             // domestic clearing
      {"TBCBGE22", "TBCBGE22XXX", "USD", ""},          // one institution
      {"HLKBGE22", "KCJBKZKX", "KZT", "HSBKKZKX"},
      {"TBCBGE22", "UBSWCHZH", "CHF", ""},             // default correspondent as beneficiary
      {"TBCBGE22", "CRESCHZZ", "CHF", "UBSWCHZH"},     // no CHF entry of its own: the default
      {"LBRTGE22", "ISBKTRIS", "TRY", ""},             // default ISBKTRIS is the beneficiary
      {"XXXXGB22", "HANDSESS", "SEK", ""},             // no default for SEK
      {"XXXXGB22", "DEUTDEMM", "EUR", "DEUTDEFF"},     // unknown sender: default
  };
  for (const auto& c : cases) {
    auto [entry, found] = FindCorrespondent(c.sender, c.receiver, c.currency);
    EXPECT_EQ(found, *c.want != '\0') << c.sender << " " << c.receiver << " " << c.currency;
    EXPECT_EQ(entry.BIC, c.want) << c.sender << " " << c.receiver << " " << c.currency;
  }
  auto [citi, found] = FindCorrespondent("TBCBGE22", "CHASUS33", "USD");
  ASSERT_TRUE(found);
  EXPECT_EQ(citi.BankName, "CITIBANK, N.A.");
  EXPECT_EQ(citi.Country, "US");
}

TEST(BuildRoutingChain, HopsChannelAndSummary) {
  struct Case {
    const char* name;
    PaymentInstruction p;
    const char* hops;
    const char* channel;
  };
  PaymentInstruction intrabank = payment("TBCBGE22", "CHASUS33", "USD");
  intrabank.TBCOrderType = domain::kOrderWithinBank;
  PaymentInstruction own_accounts = payment("TBCBGE22", "TBCBGE22", "GEL", domain::kRailATS);
  own_accounts.TBCOrderType = domain::kOrderOwnAccounts;
  PaymentInstruction dlt = intrabank;
  dlt.Rail = domain::kRailDLT;
  const Case cases[] = {
      {"GEL over ATS", payment("TBCBGE22", "BAGAGE22", "GEL", domain::kRailATS), "TBCBGE22 BAGAGE22",
       "MONTRAN-ATS-RTGS"},
      {"GEL over SWIFT", payment("TBCBGE22", "BAGAGE22", "GEL"), "TBCBGE22 BAGAGE22", "SWIFT-CBPR-DIRECT"},
      {"USD via TBC's correspondent", payment("TBCBGE22", "CHASUS33", "USD"), "TBCBGE22 CITIUS33 CHASUS33",
       "SWIFT-CBPR-CORRESPONDENT"},
      {"USD to the correspondent itself", payment("TBCBGE22", "CITIUS33", "USD"), "TBCBGE22 CITIUS33",
       "SWIFT-CBPR-DIRECT"},
      {"CHF via the default", payment("TBCBGE22", "CRESCHZZ", "CHF"), "TBCBGE22 UBSWCHZH CRESCHZZ",
       "SWIFT-CBPR-CORRESPONDENT"},
      {"SEK from an unknown sender", payment("XXXXGB22", "HANDSESS", "SEK"), "XXXXGB22 HANDSESS",
       "SWIFT-CBPR-DIRECT"},
      {"no sender, no currency", payment(" ", "bagage22", ""), "TBCBGE22 BAGAGE22", "SWIFT-CBPR-DIRECT"},
      {"within the bank", intrabank, "TBCBGE22 CITIUS33 CHASUS33", "TBC-INTRABANK"},
      {"own accounts", own_accounts, "TBCBGE22 TBCBGE22", "TBC-INTRABANK"},
      {"DLT wins over every other rule", dlt, "TBCBGE22 CITIUS33 CHASUS33", "NBG-DLT-SANDBOX"},
  };
  for (const auto& c : cases) {
    M2MRoutingPlan plan = BuildRoutingChain(&c.p);
    EXPECT_EQ(hopBICs(plan), c.hops) << c.name;
    EXPECT_EQ(plan.ClearingChannel, c.channel) << c.name;
    EXPECT_EQ(plan.DirectSettlement, plan.Hops.size() == 2) << c.name;
    for (size_t i = 0; i < plan.Hops.size(); ++i) EXPECT_EQ(plan.Hops[i].HopNumber, static_cast<int64_t>(i + 1));
  }

  M2MRoutingPlan usd = BuildRoutingChain(&cases[2].p);
  EXPECT_EQ(usd.ChainSummary, "TBCBGE22 (GE) \u2500\u2500\u25B6 CITIUS33 (US) \u2500\u2500\u25B6 CHASUS33 (US)");
  EXPECT_EQ(usd.CorrespondentName, "CITIBANK, N.A.");
  const char* roles[] = {"ORIGINATOR_BANK", "INTERMEDIARY_CORRESPONDENT", "BENEFICIARY_BANK"};
  const char* tags[] = {"<DbtrAgt>", "<IntrmyAgt1>", "<CdtrAgt>"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(usd.Hops[i].Role, roles[i]);
    EXPECT_EQ(usd.Hops[i].IsoTag, tags[i]);
  }
  EXPECT_EQ(usd.Hops[0].BankName, "JSC TBC BANK");
  EXPECT_EQ(usd.Hops[2].City, "New York");

  M2MRoutingPlan defaults = BuildRoutingChain(&cases[6].p);
  EXPECT_EQ(defaults.SenderBIC, "TBCBGE22");
  EXPECT_EQ(defaults.Currency, "GEL");
  EXPECT_EQ(json::Marshal(defaults).find("correspondent"), std::string::npos) << "omitted when settled directly";
}

TEST(BuildRoutingChain, BanksOutsideTheDirectoryAndIntermediaryAgents) {
  PaymentInstruction p = payment("tbcbge22xxx", "ZZZZFRPP", "EUR");
  p.CreditorAgent.Name = "Banque Inconnue";
  p.Creditor.Address.TownName = "Lyon";
  p.Creditor.Address.Country = "FR";
  p.IntermediaryAgt = domain::FinancialAgent{};
  p.IntermediaryAgt->BIC = " qqqqus33 ";
  M2MRoutingPlan plan = BuildRoutingChain(&p);
  ASSERT_EQ(plan.Hops.size(), 3u);
  EXPECT_EQ(plan.Hops[0].BIC, "TBCBGE22XXX") << "the sender as given, not the directory's text";
  EXPECT_EQ(plan.Hops[0].BankName, "JSC TBC BANK");
  EXPECT_EQ(plan.CorrespondentBIC, "QQQQUS33");
  EXPECT_EQ(plan.CorrespondentName, "");
  EXPECT_EQ(plan.Hops[1].BankName + plan.Hops[1].City + plan.Hops[1].Country, "");
  EXPECT_EQ(plan.Hops[2].BankName, "Banque Inconnue");
  EXPECT_EQ(plan.Hops[2].City, "Lyon");
  EXPECT_EQ(plan.Hops[2].Country, "FR");
  EXPECT_EQ(plan.ClearingChannel, "SWIFT-CBPR-CORRESPONDENT");

  // A known intermediary without a name takes the directory's; a given name wins.
  p.IntermediaryAgt->BIC = "DEUTDEFF";
  EXPECT_EQ(BuildRoutingChain(&p).CorrespondentName, "DEUTSCHE BANK AG");
  p.IntermediaryAgt->Name = "Deutsche Bank Frankfurt";
  plan = BuildRoutingChain(&p);
  EXPECT_EQ(plan.CorrespondentName, "Deutsche Bank Frankfurt");
  EXPECT_EQ(plan.Hops[1].City, "Frankfurt am Main");
  // An intermediary without a BIC is the user's choice of none: no middle
  // hop, as no intermediary goes into the messages.
  p.IntermediaryAgt->BIC = "  ";
  plan = BuildRoutingChain(&p);
  EXPECT_EQ(plan.CorrespondentBIC, "");
  EXPECT_EQ(plan.Hops.size(), 2u);
  EXPECT_EQ(plan.ClearingChannel, "SWIFT-CBPR-DIRECT");
  p.IntermediaryAgt.reset();
  EXPECT_EQ(BuildRoutingChain(&p).CorrespondentBIC, "DEUTDEFF");

  PaymentInstruction unknown_sender = payment("ABCDGE22", "BAGAGE22", "GEL");
  unknown_sender.DebtorAgent.Name = "Some Bank";
  RoutingHop first = BuildRoutingChain(&unknown_sender).Hops[0];
  EXPECT_EQ(first.BankName + "|" + first.City + "|" + first.Country, "Some Bank|Tbilisi|GE");

  M2MRoutingPlan none = BuildRoutingChain(nullptr);
  EXPECT_EQ(json::Marshal(none), json::Marshal(M2MRoutingPlan{}));
  EXPECT_TRUE(none.Hops.empty());
}

}  // namespace
}  // namespace vel::m2m
