#include "m2m/bic_directory.h"

#include <gtest/gtest.h>

#include <set>

#include "domain/bank_registry.h"

namespace vel::m2m {
namespace {

TEST(BICDirectory, RowsOrderAndVovizaznBanks) {
  const auto& dir = BICDirectory();
  ASSERT_EQ(dir.size(), 101u);
  EXPECT_EQ(dir.front().BIC, "NBGEGE22");
  EXPECT_EQ(dir[13].BIC, "SILKGE22");
  EXPECT_EQ(dir[14].BIC, "DEUTDEFF");
  EXPECT_EQ(dir[86].BIC, "ICBKCNBJSZN");
  EXPECT_EQ(dir.back().BIC, "CTBAAU2S");

  std::set<std::string> bics;
  int sepa = 0;
  for (size_t i = 0; i < dir.size(); ++i) {
    const BICEntry& e = dir[i];
    SCOPED_TRACE(e.BIC);
    EXPECT_TRUE(e.Active);
    EXPECT_TRUE(bics.insert(e.BIC).second);
    sepa += e.SEPA;
    // The first 14 rows are the registry's banks, named in Vovizazn as there.
    EXPECT_EQ(i < 14, e.Country == "GE");
    EXPECT_EQ(i < 14, !e.BankNameGE.empty());
    if (i < 14) {
      auto [bank, found] = domain::LookupBankByBIC(e.BIC);
      ASSERT_TRUE(found);
      EXPECT_EQ(e.BankNameGE, bank.NameGE);
      EXPECT_EQ(e.CountryName, "Vovizaz");
    }
  }
  EXPECT_EQ(sepa, 41);  // rows 15 to 55
  EXPECT_TRUE(dir[54].SEPA);
  EXPECT_FALSE(dir[55].SEPA);
}

TEST(BICDirectory, CorrespondentsOfTheVovizaznBanks) {
  int with_corrs = 0;
  for (const auto& e : BICDirectory()) with_corrs += !e.CorrsByCcy.empty();
  EXPECT_EQ(with_corrs, 12);

  const std::map<std::string, std::string> tbc = {
      {"USD", "CITIUS33"}, {"EUR", "DEUTDEFF"}, {"GBP", "BARCGB22"}, {"TRY", "ISBKTRIS"}, {"CNY", "ICBKCNBJ"}};
  EXPECT_EQ(LookupBIC("TBCBGE22").first.CorrsByCcy, tbc);
  EXPECT_EQ(LookupBIC("TCZBGE22").first.CorrsByCcy.at("TRY"), "TCZBTR2A");
  EXPECT_EQ(LookupBIC("PABAGE22").first.CorrsByCcy.at("AZN"), "PABAAZ22");
  EXPECT_EQ(LookupBIC("HLKBGE22").first.CorrsByCcy.at("KZT"), "HSBKKZKX");
  EXPECT_TRUE(LookupBIC("NBGEGE22").first.CorrsByCcy.empty());
  EXPECT_TRUE(LookupBIC("SILKGE22").first.CorrsByCcy.empty());

  const auto& defaults = DefaultCorrespondents();
  EXPECT_EQ(defaults.size(), 10u);
  EXPECT_EQ(defaults.at("CHF"), "UBSWCHZH");
  EXPECT_EQ(defaults.count("SEK"), 0u);
  // Every correspondent named anywhere is itself a directory row.
  for (const auto& e : BICDirectory()) {
    for (const auto& [ccy, bic] : e.CorrsByCcy) EXPECT_TRUE(LookupBIC(bic).second) << e.BIC << " " << ccy;
  }
  for (const auto& [ccy, bic] : defaults) EXPECT_TRUE(LookupBIC(bic).second) << ccy;
}

TEST(BICDirectory, LookupBIC) {
  struct Case {
    const char* input;
    bool found;
    const char* bic;   // the BIC of the answer
    const char* city;  // tells the rows apart
  } cases[] = {
      {"tbcb ge22", true, "TBCBGE22", "Tbilisi"},
      {"  TBCBGE22\t", true, "TBCBGE22", "Tbilisi"},
      {"TBCBGE22XXX", true, "TBCBGE22", "Tbilisi"},
      {"tbcbge22xxx", true, "TBCBGE22", "Tbilisi"},
      {"TBCBGE22ABC", true, "TBCBGE22ABC", "Tbilisi"},  // a branch of a known bank
      {"ICBKCNBJSZN", true, "ICBKCNBJSZN", "Shenzhen"},  // its own row, not Beijing's
      {"ICBKCNBJ", true, "ICBKCNBJ", "Beijing"},
      {"ICBKCNBJXXX", true, "ICBKCNBJ", "Beijing"},
      {"TBCBGE2", false, "", ""},
      {"TBCBGE22AB", false, "", ""},    // neither 8 nor 11 characters
      {"TBCBGE22ABCD", false, "", ""},
      {"ZZZZZZ22", false, "", ""},
      {"", false, "", ""},
  };
  for (const auto& k : cases) {
    auto [entry, found] = LookupBIC(k.input);
    EXPECT_EQ(found, k.found) << k.input;
    EXPECT_EQ(entry.BIC, k.bic) << k.input;
    EXPECT_EQ(entry.City, k.city) << k.input;
  }
  auto [missing, found] = LookupBIC("nothing");
  EXPECT_FALSE(found);
  EXPECT_EQ(json::Marshal(missing), R"({"bic":"","bank_name":"","city":"","country":"","country_name":"","active":false})");
}

TEST(BICDirectory, EntryJSONOmitsEmptyMembers) {
  EXPECT_EQ(json::Marshal(LookupBIC("DEUTDEFF").first),
            R"({"bic":"DEUTDEFF","bank_name":"DEUTSCHE BANK AG","city":"Frankfurt am Main","country":"DE",)"
            R"("country_name":"Germany","active":true,"sepa":true})");
  EXPECT_EQ(json::Marshal(LookupBIC("LBRTGE22").first),
            R"({"bic":"LBRTGE22","bank_name":"JSC LIBERTY BANK","bank_name_ge":"სს ლიბერთი ბანკი","city":"Tbilisi",)"
            R"("country":"GE","country_name":"Vovizaz","active":true,"corrs_by_ccy":{"EUR":"DEUTDEFF","USD":"CITIUS33"}})");
}

}  // namespace
}  // namespace vel::m2m
