#include <gtest/gtest.h>

#include "library/catalog.h"

namespace vel::library {
namespace {

std::string ranking(const std::vector<PurposeSuggestion>& got) {
  std::string s;
  for (const auto& g : got) s += (s.empty() ? "" : " ") + g.Code + ":" + std::to_string(g.Score);
  return s;
}

TEST(PurposeRanking, ScoresNarratives) {
  struct Case {
    const char* narrative;
    int limit;
    const char* want;  // the first suggestions, "CODE:score"
  } cases[] = {
      // keyword "goods" 12, "goods" in the definition 3
      {"payment for goods", 1, "GDDS:15"},
      // the code itself, in any case, and nothing else
      {"gdds", 5, "GDDS:20"},
      {"GDDS", 5, "GDDS:20"},
      // token equals code 20, keyword 12, in the definition 3
      {"rent", 1, "RENT:35"},
      // "support" and "port" are keywords of SCVE and TRAD; ties by code
      {"support", 2, "SCVE:12 TRAD:12"},
      {"ხელფასი მარტი", 5, "SALA:12"},
      {"оплата аренды офиса", 5, "RENT:12"},
      // "tax" and "taxes" both occur in "taxes"
      {"taxes", 1, "TAXS:27"},
      // one- and two-character words and words found nowhere
      {"a b cd ef", 5, ""},
      {"zzzq xxqy", 5, ""},
      {"   ", 5, ""},
      {"", 5, ""},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(ranking(Get().RankPurposeMatches(k.narrative, false, k.limit)), k.want) << k.narrative;
  }
}

TEST(PurposeRanking, SuggestionCarriesTheRowAndItsCategory) {
  auto got = Get().RankPurposeMatches("ხელფასი", false, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Name, "SalaryPayment");
  EXPECT_EQ(got[0].Definition, "Transaction is the payment of salaries.");
  EXPECT_EQ(got[0].DefinitionKA, "ხელფასი / შრომის ანაზღაურება");
  EXPECT_EQ(got[0].DefinitionRU, "Выплата заработной платы сотрудникам");
  EXPECT_EQ(got[0].CategoryPurpose, "SALA");
}

TEST(PurposeRanking, SeparatorsAreTheSevenCharactersOnly) {
  // Each separator splits "gdds" off; a tab or line break does not.
  for (const char* text : {"x gdds", "x,gdds", "x.gdds", "x;gdds", "x#gdds", "x-gdds", "x/gdds"}) {
    EXPECT_EQ(ranking(Get().RankPurposeMatches(text, false, 1)), "GDDS:20") << text;
  }
  EXPECT_EQ(ranking(Get().RankPurposeMatches("x\tgdds", false, 1)), "");
  // A repeated token counts each time.
  EXPECT_EQ(ranking(Get().RankPurposeMatches("gdds gdds", false, 1)), "GDDS:40");
}

TEST(PurposeRanking, TaxFlagAndLimits) {
  for (int limit : {1, 5}) {
    auto got = Get().RankPurposeMatches("payment for goods", true, limit);
    ASSERT_EQ(ranking(got), "TAXS:100 GOVT:60");
    EXPECT_EQ(got[0].CategoryPurpose, "TAXS");
    EXPECT_EQ(got[1].CategoryPurpose, "GOVT");
  }
  // "payment" is in many definitions, so plenty of codes score.
  const char* many = "payment for services and goods transport";
  EXPECT_EQ(Get().RankPurposeMatches(many, false, 0).size(), 5u);
  EXPECT_EQ(Get().RankPurposeMatches(many, false, -3).size(), 5u);
  EXPECT_EQ(Get().RankPurposeMatches(many, false, 2).size(), 2u);
  EXPECT_GT(Get().RankPurposeMatches(many, false, 400).size(), 5u);
}

TEST(PurposeRanking, DetectPurposeFromNarrative) {
  struct Case {
    const char* narrative;
    bool tax;
    const char* code;
    const char* category;
  } cases[] = {
      {"payment for goods", false, "GDDS", "SUPP"},
      {"ხელფასი მარტი", false, "SALA", "SALA"},
      {"anything at all", true, "TAXS", "TAXS"},
      {"a b", false, "GDDS", "SUPP"},
      {"", false, "GDDS", "SUPP"},
  };
  for (const auto& k : cases) {
    DetectedPurpose got = Get().DetectPurposeFromNarrative(k.narrative, k.tax);
    EXPECT_EQ(got.Code, k.code) << k.narrative;
    EXPECT_EQ(got.CategoryPurpose, k.category) << k.narrative;
  }
}

}  // namespace
}  // namespace vel::library
