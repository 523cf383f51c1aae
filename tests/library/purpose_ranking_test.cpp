#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "library/catalog.h"
#include "library/purpose_text_index.h"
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
      // keyword "goods" 10 (a broad kind of payment), "goods" in the definition 3
      {"payment for goods", 1, "GDDS:13"},
      // the code itself, in any case, and nothing else
      {"gdds", 5, "GDDS:20"},
      {"GDDS", 5, "GDDS:20"},
      // word equals code 20, keyword 12, in the definition and name 3
      {"rent", 1, "RENT:35"},
      // "port" is a word of its own, not a part of "support"
      {"support", 1, "SCVE:10"},
      {"ხელფასი მარტი", 5, "SALA:12"},
      {"оплата аренды офиса", 5, "RENT:12"},
      // "tax" with its plural and "taxes" both match "taxes"
      {"taxes", 1, "TAXS:27"},
      // a code named ahead of one that only shares a word with the text
      {"machine parts", 1, "GDDS:20"},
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

TEST(PurposeRanking, WordsAreWhole) {
  // Any character that is not a letter or digit separates words.
  for (const char* text : {"x gdds", "x,gdds", "x.gdds", "x;gdds", "x#gdds", "x-gdds", "x/gdds", "x\tgdds", "(gdds)"}) {
    EXPECT_EQ(ranking(Get().RankPurposeMatches(text, false, 1)), "GDDS:20") << text;
  }
  // A repeated word counts each time.
  EXPECT_EQ(ranking(Get().RankPurposeMatches("gdds gdds", false, 1)), "GDDS:40");
  // Keywords are not found inside other words: "port" in "report", "vat" in
  // "private", "rent" in "current", "tax" in "syntax".
  for (const char* text : {"monthly report", "private", "current account", "syntax"}) {
    for (const auto& s : Get().RankPurposeMatches(text, false, 5)) {
      EXPECT_TRUE(s.Code != "TRAD" && s.Code != "TAXS" && s.Code != "RENT") << text << ": " << s.Code;
    }
  }
  // A Latin keyword takes a plural; a Cyrillic or Vovizazn one is a stem.
  EXPECT_EQ(Get().DetectPurposeFromNarrative("machines", false).Code, "GDDS");
  EXPECT_EQ(Get().DetectPurposeFromNarrative("арендная плата", false).Code, "RENT");
  // Words a definition shares name nothing: the default, never a channel code.
  EXPECT_EQ(Get().DetectPurposeFromNarrative("unattended vending machine", false).Code, "GDDS");
  // A code that is also a plain word counts in capitals only, unless curated.
  EXPECT_EQ(Get().DetectPurposeFromNarrative("LICF 2026", false).Code, "LICF");
  EXPECT_EQ(Get().DetectPurposeFromNarrative("unit price 12", false).Code, "GDDS");
  EXPECT_EQ(Get().DetectPurposeFromNarrative("UNIT purchase", false).Code, "UNIT");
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
// search against: words are runs of letters and digits; a code counts as a
// word when curated or written in capitals; a keyword counts when its words
// follow each other, the last one whole or (Latin) with a plural s or es, or
// (other scripts) with any ending; a word of four or more bytes that is not
// filler counts once for each code whose definition or name has it, unless
// the code is a channel code.
struct literalScore {
  std::string code;
  int score;
  int named;  // 2 what for, 1 who is paid, 0 shared words only
};

bool keywordHolds(const std::vector<std::string>& words, const std::string& keyword) {
  const std::vector<std::string> kw = PurposeWords(keyword);
  const bool latin = support::AllBytesIn(keyword, 0, 0x7F);
  for (size_t i = 0; i + kw.size() <= words.size(); ++i) {
    bool ok = true;
    for (size_t k = 0; k < kw.size() && ok; ++k) {
      const std::string& w = words[i + k];
      if (k + 1 < kw.size()) {
        ok = w == kw[k];
      } else if (latin) {
        ok = w == kw[k] || w == kw[k] + "s" || w == kw[k] + "es";
      } else {
        ok = w.rfind(kw[k], 0) == 0;
      }
    }
    if (ok) return true;
  }
  return false;
}

std::vector<literalScore> referenceScores(const std::string& narrative) {
  const std::vector<std::string> written = PurposeWords(narrative, false);
  const std::vector<std::string> words = PurposeWords(narrative);
  std::vector<literalScore> out;
  for (const auto& p : Get().PurposeCodes) {
    literalScore s{p.Code, 0, 0};
    const std::string name = support::ToLower(p.Name);
    const bool channel = name.find("instantpayment") != std::string::npos || name.find("card") != std::string::npos ||
                         name.find("vending") != std::string::npos || name == "atm" ||
                         support::ToLower(p.Definition).find("instant payment") != std::string::npos ||
                         support::ToLower(p.Definition).find(" card") != std::string::npos ||
                         support::ToLower(p.Definition).find("vending machine") != std::string::npos;
    for (size_t i = 0; i < words.size(); ++i) {
      if (words[i] == support::ToLower(p.Code) && (!p.Keywords.empty() || written[i] == support::ToUpper(written[i]))) {
        s.score += 20;
        s.named = 2;
      }
    }
    const bool broad = p.Code == "GDDS" || p.Code == "SCVE" || p.Code == "SUPP";
    for (const auto& k : p.Keywords) {
      if (!keywordHolds(words, k)) continue;
      s.score += broad ? 10 : 12;
      s.named = std::max(s.named, p.Code == "SUPP" ? 1 : 2);
    }
    std::vector<std::string> own = PurposeWords(p.Definition);
    for (const auto& w : PurposeNameWords(p.Name)) own.push_back(w);
    for (const auto& w : words) {
      if (channel || w.size() < 4 || IsPurposeFillerWord(w)) continue;
      if (std::find(own.begin(), own.end(), w) != own.end()) s.score += 3;
    }
    if (s.score > 0) out.push_back(s);
  }
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return a.named != b.named ? a.named > b.named : a.score > b.score;
  });
  return out;
}

TEST(PurposeRanking, AgreesWithTheRulesAppliedLiterally) {
  // Words from keywords, definitions and names, the seams between two
  // neighbouring definitions (joined by a line break, which stays inside a
  // token), codes, other scripts and separators.
  const Catalog& c = Get();
  std::vector<std::string> words = {"ხელფასი", "аренды", "gdds", "Rent", "x", "ab", "\t", "port", "vat", "LICF",
                                    "licf", "machines", "taxes", "страховая", "премия", "payment", "support"};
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
  const char* separators[] = {" ", ", ", ".", ";", "#", "-", "/", "\t", "  ", "(", "\n", "s ", "es "};
  std::mt19937 rng(20261215);
  for (int n = 0; n < 400; ++n) {
    std::string narrative;
    int count = 1 + static_cast<int>(rng() % 12);
    for (int w = 0; w < count; ++w) {
      narrative += words[rng() % words.size()];
      narrative += separators[rng() % std::size(separators)];
    }
    std::vector<std::pair<std::string, int>> got, want;
    for (const auto& s : c.RankPurposeMatches(narrative, false, 1000)) got.emplace_back(s.Code, s.Score);
    for (const auto& s : referenceScores(narrative)) want.emplace_back(s.code, s.score);
    ASSERT_EQ(got, want) << narrative;
  }
}

}  // namespace
}  // namespace vel::library
