// Purpose-code ranking: scores every purpose code against a payment's
// narrative. Keywords are matched as substrings of the whole narrative (so
// "port" also hits "support"), tokens against the code, the definition and
// the name.
#include <algorithm>

#include "library/catalog.h"
#include "support/strings.h"
#include "support/utf8.h"

namespace vel::library {

namespace {

constexpr int kDefaultLimit = 5;
constexpr int kCodeTokenScore = 20;
constexpr int kKeywordScore = 12;
constexpr int kDefinitionTokenScore = 3;

// Splits at the seven separators only; tabs and line breaks stay inside
// tokens. Keeps tokens of three or more characters.
std::vector<std::string_view> tokensOf(std::string_view text) {
  std::vector<std::string_view> tokens;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && std::string_view(" ,.;#-/").find(text[i]) == std::string_view::npos) continue;
    std::string_view tok = text.substr(start, i - start);
    if (support::RuneCount(tok) >= 3) tokens.push_back(tok);
    start = i + 1;
  }
  return tokens;
}

PurposeSuggestion suggestionOf(const PurposeCodeEntry& p, std::string category, int score) {
  return {p.Code, p.Name, p.Definition, p.DefinitionKA, p.DefinitionRU, std::move(category), score};
}

}  // namespace

std::vector<PurposeSuggestion> Catalog::RankPurposeMatches(std::string_view narrative, bool tax, int limit) const {
  std::vector<PurposeSuggestion> out;
  if (tax) {
    const std::pair<const char*, int> fixed[] = {{"TAXS", 100}, {"GOVT", 60}};
    for (const auto& [code, score] : fixed) {
      if (auto it = PurposeByCode.find(code); it != PurposeByCode.end()) {
        out.push_back(suggestionOf(*it->second, code, score));
      }
    }
    return out;
  }

  const std::string text = support::ToLower(support::TrimSpace(narrative));
  if (text.empty()) return out;
  const std::vector<std::string_view> tokens = tokensOf(text);

  // Scores first, suggestions only for the rows that are returned.
  std::vector<std::pair<int, size_t>> scored;
  for (size_t i = 0; i < PurposeCodes.size(); ++i) {
    const LoweredPurpose& low = lowered_purposes_[i];
    int score = 0;
    for (std::string_view tok : tokens) {
      if (tok == low.Code) score += kCodeTokenScore;
    }
    for (const auto& k : low.Keywords) {
      if (text.find(k) != std::string::npos) score += kKeywordScore;
    }
    for (std::string_view tok : tokens) {
      if (tok.size() >= 4 &&
          (low.Definition.find(tok) != std::string::npos || low.Name.find(tok) != std::string::npos)) {
        score += kDefinitionTokenScore;
      }
    }
    if (score > 0) scored.emplace_back(score, i);
  }

  // PurposeCodes is in ascending code order, so the row index breaks ties
  // by code.
  const size_t keep = std::min(scored.size(), static_cast<size_t>(limit > 0 ? limit : kDefaultLimit));
  std::partial_sort(scored.begin(), scored.begin() + keep, scored.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  for (size_t k = 0; k < keep; ++k) {
    const PurposeCodeEntry& p = PurposeCodes[scored[k].second];
    out.push_back(suggestionOf(p, p.CategoryPurpose, scored[k].first));
  }
  return out;
}

DetectedPurpose Catalog::DetectPurposeFromNarrative(std::string_view narrative, bool tax) const {
  if (tax) return {"TAXS", "TAXS"};
  auto ranked = RankPurposeMatches(narrative, false, 1);
  if (ranked.empty()) return {"GDDS", "SUPP"};
  const PurposeSuggestion& top = ranked.front();
  return {top.Code, top.CategoryPurpose.empty() ? "SUPP" : top.CategoryPurpose};
}

}  // namespace vel::library
