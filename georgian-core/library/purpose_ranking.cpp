// Purpose-code ranking: scores every purpose code against a payment's
// narrative. Keywords are matched as substrings of the whole narrative (so
// "port" also hits "support"), tokens against the code, the definition and
// the name.
#include <algorithm>

#include "library/catalog.h"
#include "library/purpose_text_index.h"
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

  std::vector<int> scores(PurposeCodes.size(), 0);
  for (std::string_view tok : tokens) {
    if (int row = purpose_text_->CodeRow(tok); row >= 0) scores[row] += kCodeTokenScore;
  }
  for (const auto& [keyword, row] : purpose_text_->Keywords()) {
    if (text.find(keyword) != std::string::npos) scores[row] += kKeywordScore;
  }
  // Each token of four or more bytes scores once per code whose definition
  // or name holds it; a token that appears twice in the narrative scores
  // twice, so equal tokens are searched once and counted.
  std::vector<std::string_view> long_tokens;
  for (std::string_view tok : tokens) {
    if (tok.size() >= 4) long_tokens.push_back(tok);
  }
  std::sort(long_tokens.begin(), long_tokens.end());
  std::vector<char> hits(PurposeCodes.size());
  for (size_t i = 0; i < long_tokens.size();) {
    size_t repeats = 1;
    while (i + repeats < long_tokens.size() && long_tokens[i + repeats] == long_tokens[i]) ++repeats;
    std::fill(hits.begin(), hits.end(), 0);
    purpose_text_->MarkRowsMentioning(long_tokens[i], hits);
    for (size_t row = 0; row < hits.size(); ++row) {
      if (hits[row]) scores[row] += kDefinitionTokenScore * static_cast<int>(repeats);
    }
    i += repeats;
  }

  std::vector<std::pair<int, size_t>> scored;
  for (size_t row = 0; row < scores.size(); ++row) {
    if (scores[row] > 0) scored.emplace_back(scores[row], row);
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
