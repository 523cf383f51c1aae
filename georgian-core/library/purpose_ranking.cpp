// Purpose-code ranking: scores every purpose code against a payment's
// narrative. Everything is matched as whole words, so "port" is not found
// in "support" nor "vat" in "private". A keyword or the code itself names a
// code; words shared with a code's definition or name only add weight.
#include <algorithm>

#include "library/catalog.h"
#include "library/purpose_text_index.h"
#include "support/strings.h"
#include "support/utf8.h"

namespace vel::library {

namespace {

constexpr int kDefaultLimit = 5;
constexpr int kCodeWordScore = 20;
constexpr int kKeywordScore = 12;
// A word that names a broad kind of payment (goods, a service, a contract)
// weighs less than one that names a specific kind, so that "transport
// services" is transport and "utility services" a utility.
constexpr int kBroadKeywordScore = 10;
constexpr int kDefinitionWordScore = 3;

PurposeSuggestion suggestionOf(const PurposeCodeEntry& p, std::string category, int score) {
  return {p.Code, p.Name, p.Definition, p.DefinitionKA, p.DefinitionRU, std::move(category), score};
}

// How firmly the narrative names a code: by a keyword or the code itself
// as what is paid for, as who is paid (a supplier, a contract), or only by
// words its definition shares.
enum class naming { shared_words = 0, relation = 1, object = 2 };

struct scoredRow {
  size_t row = 0;
  int score = 0;
  naming named = naming::shared_words;
};

// Every code that scores, the firmest named first, then by score, equal
// scores by code (PurposeCodes is in ascending code order).
std::vector<scoredRow> scoreNarrative(const PurposeTextIndex& index, std::string_view narrative) {
  const std::string_view text = support::TrimSpace(narrative);
  std::vector<scoredRow> rows(index.size());
  for (size_t row = 0; row < rows.size(); ++row) rows[row].row = row;

  const std::vector<std::string> words = PurposeWords(text);
  // The same words as written, to tell a code in capitals ("LICF") from a word.
  const std::vector<std::string> written = PurposeWords(text, /*lower=*/false);
  const std::string line = PurposeWordLine(words);

  for (size_t i = 0; i < words.size(); ++i) {
    const int row = index.CodeRow(words[i]);
    if (row < 0) continue;
    // An everyday word is a code only where the code is a curated one or
    // the word was written in capitals.
    const bool capitals = written[i] == support::ToUpper(written[i]);
    if (!index.Curated(static_cast<size_t>(row)) && !capitals) continue;
    rows[row].score += kCodeWordScore;
    rows[row].named = naming::object;  // a code written out is meant whatever it is
  }
  for (const auto& keyword : index.Keywords()) {
    if (PurposeTextIndex::Holds(line, keyword)) {
      rows[keyword.row].score += index.Broad(keyword.row) ? kBroadKeywordScore : kKeywordScore;
      const naming level = index.Relation(keyword.row) ? naming::relation : naming::object;
      rows[keyword.row].named = std::max(rows[keyword.row].named, level);
    }
  }
  for (const auto& word : words) {
    if (word.size() < 4 || IsPurposeFillerWord(word)) continue;
    if (const auto* hits = index.RowsWithWord(word)) {
      for (uint16_t row : *hits) {
        if (!index.Channel(row)) rows[row].score += kDefinitionWordScore;
      }
    }
  }

  rows.erase(std::remove_if(rows.begin(), rows.end(), [](const scoredRow& r) { return r.score <= 0; }), rows.end());
  std::stable_sort(rows.begin(), rows.end(), [](const scoredRow& a, const scoredRow& b) {
    if (a.named != b.named) return a.named > b.named;
    return a.score > b.score;
  });
  return rows;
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
  const std::vector<scoredRow> scored = scoreNarrative(*purpose_text_, narrative);
  const size_t keep = std::min(scored.size(), static_cast<size_t>(limit > 0 ? limit : kDefaultLimit));
  for (size_t k = 0; k < keep; ++k) {
    const PurposeCodeEntry& p = PurposeCodes[scored[k].row];
    out.push_back(suggestionOf(p, p.CategoryPurpose, scored[k].score));
  }
  return out;
}

DetectedPurpose Catalog::DetectPurposeFromNarrative(std::string_view narrative, bool tax) const {
  if (tax) return {"TAXS", "TAXS"};
  const std::vector<scoredRow> scored = scoreNarrative(*purpose_text_, narrative);
  if (scored.empty() || scored.front().named == naming::shared_words) return {"GDDS", "SUPP"};
  const PurposeCodeEntry& top = PurposeCodes[scored.front().row];
  return {top.Code, top.CategoryPurpose.empty() ? "SUPP" : top.CategoryPurpose};
}

}  // namespace vel::library
