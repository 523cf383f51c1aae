#include <gtest/gtest.h>

#include <random>

#include "library/catalog.h"
#include "support/strings.h"
#include "support/utf8.h"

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

// The scoring rules applied literally, code by code, to check the indexed
// search against.
std::vector<std::pair<std::string, int>> referenceScores(const std::string& narrative) {
  const std::string text = support::ToLower(support::TrimSpace(narrative));
  std::vector<std::string> tokens;
  std::string cur;
  for (char ch : text + " ") {
    if (std::string_view(" ,.;#-/").find(ch) == std::string_view::npos) {
      cur += ch;
      continue;
    }
    if (support::RuneCount(cur) >= 3) tokens.push_back(cur);
    cur.clear();
  }
  std::vector<std::pair<std::string, int>> out;
  for (const auto& p : Get().PurposeCodes) {
    int score = 0;
    const std::string def = support::ToLower(p.Definition), name = support::ToLower(p.Name);
    for (const auto& t : tokens) score += t == support::ToLower(p.Code) ? 20 : 0;
    for (const auto& k : p.Keywords) score += text.find(support::ToLower(k)) != std::string::npos ? 12 : 0;
    for (const auto& t : tokens) {
      if (t.size() >= 4 && (def.find(t) != std::string::npos || name.find(t) != std::string::npos)) score += 3;
    }
    if (score > 0) out.emplace_back(p.Code, score);
  }
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  return out;
}

TEST(PurposeRanking, AgreesWithTheRulesAppliedLiterally) {
  // Words from keywords, definitions and names, the seams between two
  // neighbouring definitions (joined by a line break, which stays inside a
  // token), codes, other scripts and separators.
  const Catalog& c = Get();
  std::vector<std::string> words = {"ხელფასი", "аренды", "gdds", "Rent", "x", "ab", "\t", "port", "vat"};
  for (size_t i = 0; i < c.PurposeCodes.size(); ++i) {
    const auto& p = c.PurposeCodes[i];
    for (const auto& k : p.Keywords) words.push_back(k);
    for (const auto& w : support::Fields(p.Definition)) words.push_back(w);
    words.push_back(p.Name);
    words.push_back(p.Code);
    if (i + 1 < c.PurposeCodes.size()) {
      auto tail = support::Fields(p.Definition).back();
      words.push_back(tail + "\n" + support::Fields(c.PurposeCodes[i + 1].Definition).front());
      words.push_back(support::ToLower(p.Name) + "\n" + support::ToLower(c.PurposeCodes[i + 1].Name));
      words.push_back("\n" + support::ToLower(c.PurposeCodes[i + 1].Name));
    }
  }
  const char* separators[] = {" ", ", ", ".", ";", "#", "-", "/", "\t", "  "};
  std::mt19937 rng(20261215);
  for (int n = 0; n < 400; ++n) {
    std::string narrative;
    int count = 1 + static_cast<int>(rng() % 12);
    for (int w = 0; w < count; ++w) {
      narrative += words[rng() % words.size()];
      narrative += separators[rng() % std::size(separators)];
    }
    std::vector<std::pair<std::string, int>> got;
    for (const auto& s : c.RankPurposeMatches(narrative, false, 1000)) got.emplace_back(s.Code, s.Score);
    ASSERT_EQ(got, referenceScores(narrative)) << narrative;
  }
}

}  // namespace
}  // namespace vel::library
