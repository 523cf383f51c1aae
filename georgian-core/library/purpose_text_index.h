// The purpose codes' texts as ranking compares them, prepared once: the
// keywords in word form, and every word of a definition or name mapped to
// the rows that hold it. Internal to the library module.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "library/entries.h"

namespace vel::library {

// The words of a text: runs of letters and digits, lower-cased unless told
// otherwise; everything else separates them.
std::vector<std::string> PurposeWords(std::string_view text, bool lower = true);

// The words joined as " w1 w2 ... wn ", so that a phrase is found whole by
// searching for " phrase" followed by an ending.
std::string PurposeWordLine(const std::vector<std::string>& words);

// Words that invoice texts and many definitions share and that say nothing
// about what is paid for ("payment", "invoice", "dated"): they never score.
bool IsPurposeFillerWord(std::string_view word);

class PurposeTextIndex {
 public:
  explicit PurposeTextIndex(const std::vector<PurposeCodeEntry>& codes);

  size_t size() const { return rows_.size(); }

  // The row whose lower-cased code equals word; -1 when none does.
  int CodeRow(std::string_view word) const;

  // A curated row: one that has keywords, whose code is also an everyday
  // word (RENT, LOAN) and may be written in small letters.
  bool Curated(size_t row) const { return rows_[row].curated; }

  // A row that says how money moves (instant payments, cards, vending
  // machines), not what it pays for: its definition never scores.
  bool Channel(size_t row) const { return rows_[row].channel; }

  // A row for a broad kind of payment: goods (GDDS), services (SCVE), a
  // supplier's contract (SUPP).
  bool Broad(size_t row) const { return rows_[row].broad; }

  // A row that names who is paid rather than what for (SUPP: a supplier, a
  // contract): it counts only where nothing names what the payment is for.
  bool Relation(size_t row) const { return rows_[row].relation; }

  struct Keyword {
    std::string phrase;  // " word word": the keyword's words with a leading blank
    bool stem;           // written in Vovizazn or Cyrillic letters: any ending may follow
    size_t row;
  };
  const std::vector<Keyword>& Keywords() const { return keywords_; }

  // Whether the word line holds the keyword as whole words. A stem may be
  // followed by any letters; a Latin keyword only by the plural "s" or "es".
  static bool Holds(std::string_view line, const Keyword& keyword);

  // The rows whose definition or name has the word (each row once,
  // ascending); null when none has.
  const std::vector<uint16_t>* RowsWithWord(const std::string& word) const;

 private:
  struct Row {
    bool curated = false;
    bool channel = false;
    bool broad = false;
    bool relation = false;
  };
  std::vector<Row> rows_;
  std::unordered_map<std::string, int> code_rows_;
  std::vector<Keyword> keywords_;
  std::unordered_map<std::string, std::vector<uint16_t>> word_rows_;
};

// The words of a code's name ("InstantPaymentsAtPOS" gives instant,
// payments, at, pos) and of its definition.
std::vector<std::string> PurposeNameWords(std::string_view name);

}  // namespace vel::library
