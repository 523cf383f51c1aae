/*
 * Checks the bank table through its two lookups, by code and by BIC, and then as a whole map. A
 * lookup returns a row with a found flag, and a miss comes with a blank row, which the tests rely
 * on.
 */
#include <gtest/gtest.h>

#include "domain/bank_registry.h"

namespace vel::domain {
namespace {

TEST(BankRegistry, LookupByPrefix) {
  auto [tbc, found] = LookupBankByPrefix(" tb ");
  EXPECT_TRUE(found);
  EXPECT_EQ(tbc.BIC, "TBCBGE22");
  EXPECT_EQ(tbc.NameEN, "JSC TBC Bank");
  auto [none, missing] = LookupBankByPrefix("XX");
  EXPECT_FALSE(missing);
  EXPECT_EQ(json::Marshal(none), json::Marshal(VovizaznBankInfo{}));
}

TEST(BankRegistry, LookupByBIC) {
  struct Case {
    const char* bic;
    const char* code;  // "" when not found
  };
  // Case and outer spaces are ignored. An 11-character BIC resolves to its 8-character row, so
  // TBCBGE22XXX gives TB, while seven characters give nothing.
  const Case cases[] = {{"tbcbge22", "TB"},  {"TBCBGE22XXX", "TB"}, {"TBCBGE2", ""},
                        {"TCZBGE22", "ZI"},  {" pabage22 ", "PS"},  {"", ""}};
  for (const auto& c : cases) {
    auto [info, found] = LookupBankByBIC(c.bic);
    EXPECT_EQ(found, *c.code != '\0') << c.bic;
    EXPECT_EQ(info.IBANPrefix, c.code) << c.bic;
  }
}

TEST(BankRegistry, FourteenRowsWithCorrespondentsWhereListed) {
  const auto& reg = VovizaznBankRegistry();
  ASSERT_EQ(reg.size(), 14u);
  // A bank with no correspondents holds a null pointer, not an empty map, so check before
  // dereferencing.
  for (const char* code : {"LB", "CA", "TE", "CR", "SI", "NB"}) EXPECT_EQ(reg.at(code).PrimaryCorrs, nullptr) << code;
  EXPECT_EQ(reg.at("BG").PrimaryCorrs->at("GBP"), "BARCGB22");
  EXPECT_EQ(reg.at("HA").PrimaryCorrs->at("KZT"), "HSBKKZKX");
  const std::string text = json::Marshal(reg);
  EXPECT_EQ(text.rfind("{\"BG\":", 0), 0u);  // ascending code order
  EXPECT_NE(text.find(R"("primary_corrs":{"AZN":"PABAAZ22","USD":"CHASUS33"})"), std::string::npos);
  for (const auto& [code, info] : reg) {
    EXPECT_EQ(code, info.IBANPrefix);
    EXPECT_EQ(info.BIC.size(), 8u);
  }
}

}  // namespace
}  // namespace vel::domain
