/*
 * Brings purpose-code texts and payment narratives into one word form so that they can be
 * compared. PurposeWords does the splitting for both sides, and PurposeWordLine adds the blanks
 * that Holds relies on to see where a word begins and ends. The constructor prepares keywords,
 * codes and definition words once, and the lookups then answer with row numbers. Those numbers are
 * positions in the vector given to the constructor, so they fit only a table in that same order.
 */
#include "library/purpose_text_index.h"

#include <algorithm>
#include <set>

#include "support/strings.h"
#include "support/unicode.h"
#include "support/utf8.h"

namespace vel::library {

namespace {

bool isWordRune(char32_t r) {
  if (r < 0x80) return (r >= 'a' && r <= 'z') || (r >= 'A' && r <= 'Z') || (r >= '0' && r <= '9');
  return support::IsLetterRune(r) || support::IsDigitRune(r);
}

// One byte outside ASCII is enough to make a keyword a stem.
bool isLatin(std::string_view s) { return support::AllBytesIn(s, 0, 0x7F); }

bool hasAny(std::string_view text, std::initializer_list<std::string_view> parts) {
  return std::any_of(parts.begin(), parts.end(), [&](std::string_view p) { return support::Contains(text, p); });
}

}  // namespace

std::vector<std::string> PurposeWords(std::string_view text, bool lower) {
  std::vector<std::string> words;
  std::string cur;
  support::ForEachRune(text, [&](char32_t r, size_t, size_t) {
    if (isWordRune(r)) {
      support::AppendRune(cur, lower ? support::ToLowerRune(r) : r);
    } else if (!cur.empty()) {
      words.push_back(std::move(cur));
      // A moved-from string has unspecified content, so it is emptied before the next word is
      // collected.
      cur.clear();
    }
  });
  // A text that ends in a word has no separator after it to store that word.
  if (!cur.empty()) words.push_back(std::move(cur));
  return words;
}

bool IsPurposeFillerWord(std::string_view word) {
  static const std::set<std::string, std::less<>> filler = {
      "payment", "payments", "invoice", "invoices", "transaction", "transactions", "according", "related",
      "with", "from", "that", "this", "other", "paid", "order", "number", "date", "dated", "amount", "total",
      "made", "using", "used", "including", "incl", "period", "month", "year", "reference"};
  return filler.count(word) > 0;
}

std::string PurposeWordLine(const std::vector<std::string>& words) {
  std::string line = " ";
  for (const auto& w : words) line += w + " ";
  return line;
}

std::vector<std::string> PurposeNameWords(std::string_view name) {
  std::string spaced;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool upper = c >= 'A' && c <= 'Z';
    if (upper && i > 0) {
      const char prev = name[i - 1];
      const bool after_lower = (prev >= 'a' && prev <= 'z') || (prev >= '0' && prev <= '9');
      // Splits before the last capital of a run when a small letter follows: "ATMCard" gives "ATM
      // Card", while "POS" stays whole.
      const bool ends_capitals = prev >= 'A' && prev <= 'Z' && i + 1 < name.size() && name[i + 1] >= 'a' &&
                                 name[i + 1] <= 'z';
      if (after_lower || ends_capitals) spaced += ' ';
    }
    spaced += c;
  }
  return PurposeWords(spaced);
}

PurposeTextIndex::PurposeTextIndex(const std::vector<PurposeCodeEntry>& codes) {
  rows_.resize(codes.size());
  for (size_t row = 0; row < codes.size(); ++row) {
    const PurposeCodeEntry& p = codes[row];
    const std::string name = support::ToLower(p.Name);
    const std::string definition = support::ToLower(p.Definition);
    rows_[row].curated = !p.Keywords.empty();
    rows_[row].broad = p.Code == "GDDS" || p.Code == "SCVE" || p.Code == "SUPP";
    rows_[row].relation = p.Code == "SUPP";
    // The name is compared unsplit, hence "instantpayment" as one word. "atm" must be the whole
    // name, as it also occurs inside "treatment"; the blank in " card" keeps out "discard".
    rows_[row].channel = hasAny(name, {"instantpayment", "card", "vending"}) || name == "atm" ||
                         hasAny(definition, {"instant payment", " card", "vending machine"});
    code_rows_.emplace(support::ToLower(p.Code), static_cast<int>(row));
    for (const auto& k : p.Keywords) {
      const std::vector<std::string> words = PurposeWords(k);
      if (words.empty()) continue;
      std::string phrase = PurposeWordLine(words);
      phrase.pop_back();  // " word word": the ending is checked by Holds
      keywords_.push_back({std::move(phrase), !isLatin(k), row});
    }
    std::vector<std::string> words = PurposeWords(p.Definition);
    for (auto& w : PurposeNameWords(p.Name)) words.push_back(std::move(w));
    std::sort(words.begin(), words.end());
    // Leaves each word once per row, so a word found in both name and definition adds its weight
    // only once.
    words.erase(std::unique(words.begin(), words.end()), words.end());
    for (auto& w : words) word_rows_[std::move(w)].push_back(static_cast<uint16_t>(row));
  }
}

int PurposeTextIndex::CodeRow(std::string_view word) const {
  auto it = code_rows_.find(std::string(word));
  return it == code_rows_.end() ? -1 : it->second;
}

bool PurposeTextIndex::Holds(std::string_view line, const Keyword& keyword) {
  // One failed ending does not settle it: in " portal port " the keyword "port" fails at "portal",
  // and the search goes on to the second word.
  for (size_t at = line.find(keyword.phrase); at != std::string_view::npos; at = line.find(keyword.phrase, at + 1)) {
    std::string_view rest = line.substr(at + keyword.phrase.size());
    if (keyword.stem) return true;
    if (support::HasPrefix(rest, " ") || support::HasPrefix(rest, "s ") || support::HasPrefix(rest, "es ")) return true;
  }
  return false;
}

// The pointer leads into the index itself and is valid only as long as the index lives.
const std::vector<uint16_t>* PurposeTextIndex::RowsWithWord(const std::string& word) const {
  auto it = word_rows_.find(word);
  return it == word_rows_.end() ? nullptr : &it->second;
}

}  // namespace vel::library
