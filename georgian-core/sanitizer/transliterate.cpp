// TransliterateToLatinX: one left-to-right pass. At each position a rune trie
// over the abbreviation sources is tried first (the earliest-listed source
// that begins there wins); otherwise the character goes through the letter
// tables and the Latin X filter. Replacement texts go through the same filter
// (which removes the straight double quote) but are never scanned again for
// abbreviations. Blanks are collapsed while writing, so the output buffer is
// written once.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "sanitizer/text.h"
#include "support/unicode.h"
#include "support/utf8.h"

namespace vel::sanitizer {

namespace {

struct AbbreviationPair {
  std::string_view source;
  std::string_view replacement;
};

// Order matters: where several sources begin at one position, the earlier
// pair wins (სსიპ before სს, ა(ა)იპ before ააიპ).
constexpr AbbreviationPair kAbbreviations[] = {
    {"შპს", "LLC"},
    {"სსიპ", "LEPL"},
    {"სს", "JSC"},
    {"ა(ა)იპ", "NNLE"},
    {"ააიპ", "NNLE"},
    {"ი/მ", "IE"},
    {"ინდ. მეწარმე", "IE"},
    {"სპს", "GP"},
    {"კს", "LP"},
    {"ს/კ", "TIN"},
    {"პ/ნ", "PIN"},
    {"გამზირი", "Ave"},
    {"გამზ.", "Ave"},
    {"ქუჩა", "Str"},
    {"ქ.", "Str"},
    {"შესახვევი", "Lane"},
    {"შეს.", "Lane"},
    {"ჩიხი", "Cds"},
    {"მოედანი", "Sq"},
    {"გზატკეცილი", "Hwy"},
    {"კორპუსი", "Bldg"},
    {"კორპ.", "Bldg"},
    {"სართული", "Flr"},
    {"სართ.", "Flr"},
    {"ოფისი", "Off"},
    {"ოფ.", "Off"},
    {"ბინა", "Apt"},
    {"ბ.", "Apt"},
    {"ООО", "LLC"},
    {"ПАО", "PJSC"},
    {"АО", "JSC"},
    {"ИП", "IE"},
    {"№", "No."},
    {"«", "\""},
    {"»", "\""},
    {"“", "\""},
    {"”", "\""},
    {"„", "\""},
    {"’", "'"},
    {"`", "'"},
};

// Mkhedruli U+10D0 (ა) to U+10F0 (ჰ).
constexpr char32_t kMkhedruliFirst = 0x10D0;
constexpr std::string_view kMkhedruli[] = {
    "A", "B", "G",  "D",  "E",  "V",  "Z",  "T",  "I",  "K",  "L", "M", "N", "O", "P", "Zh", "R",
    "S", "T", "U",  "P",  "K",  "Gh", "Q",  "Sh", "Ch", "Ts", "Dz", "Ts", "Ch", "Kh", "J", "H",
};
static_assert(std::size(kMkhedruli) == 33);

// Cyrillic U+0410 (А) to U+044F (я); the hard and soft signs map to nothing.
constexpr char32_t kCyrillicFirst = 0x0410;
constexpr std::string_view kCyrillic[] = {
    "A", "B", "V", "G", "D", "E", "ZH", "Z", "I", "Y", "K",  "L",  "M",  "N",    "O", "P",
    "R", "S", "T", "U", "F", "KH", "TS", "CH", "SH", "SHCH", "", "Y", "", "E", "YU", "YA",
    "a", "b", "v", "g", "d", "e", "zh", "z", "i", "y", "k",  "l",  "m",  "n",    "o", "p",
    "r", "s", "t", "u", "f", "kh", "ts", "ch", "sh", "shch", "", "y", "", "e", "yu", "ya",
};
static_assert(std::size(kCyrillic) == 64);

enum AsciiClass : uint8_t { kDrop, kKeep, kBlank };

constexpr std::array<AsciiClass, 128> makeAsciiClasses() {
  std::array<AsciiClass, 128> t{};
  for (char c = 'A'; c <= 'Z'; ++c) t[c] = kKeep;
  for (char c = 'a'; c <= 'z'; ++c) t[c] = kKeep;
  for (char c = '0'; c <= '9'; ++c) t[c] = kKeep;
  for (char c : std::string_view(" #&'()+,-./:?_@")) t[c] = kKeep;
  for (char c : std::string_view("\t\n\v\f\r")) t[c] = kBlank;
  return t;
}
constexpr std::array<AsciiClass, 128> kAsciiClasses = makeAsciiClasses();

// Writes Latin X text with white space collapsed: a blank is only written
// between two kept characters, never at either end.
class LatinXWriter {
 public:
  explicit LatinXWriter(size_t capacity) { out_.reserve(capacity); }

  void Ascii(char c) {
    switch (kAsciiClasses[static_cast<unsigned char>(c)]) {
      case kKeep:
        if (c == ' ') {
          pending_blank_ = true;
        } else {
          flushBlank();
          out_.push_back(c);
        }
        return;
      case kBlank: pending_blank_ = true; return;
      case kDrop: return;
    }
  }

  void Text(std::string_view latin) {
    for (char c : latin) Ascii(c);
  }

  void Rune(char32_t r) {
    if (r < 0x80) {
      Ascii(static_cast<char>(r));
    } else if (r >= kMkhedruliFirst && r < kMkhedruliFirst + std::size(kMkhedruli)) {
      Text(kMkhedruli[r - kMkhedruliFirst]);
    } else if (r >= kCyrillicFirst && r < kCyrillicFirst + std::size(kCyrillic)) {
      Text(kCyrillic[r - kCyrillicFirst]);
    } else if (r == 0x0401) {  // Ё
      Text("E");
    } else if (r == 0x0451) {  // ё
      Text("e");
    } else if (support::IsSpaceRune(r)) {
      pending_blank_ = true;
    }
  }

  std::string Take() { return std::move(out_); }

 private:
  void flushBlank() {
    if (pending_blank_ && !out_.empty()) out_.push_back(' ');
    pending_blank_ = false;
  }

  std::string out_;
  bool pending_blank_ = false;
};

// A trie over the code points of the abbreviation sources.
class AbbreviationTrie {
 public:
  static constexpr int kNoMatch = -1;

  AbbreviationTrie() {
    nodes_.emplace_back();
    for (size_t p = 0; p < std::size(kAbbreviations); ++p) insert(kAbbreviations[p].source, static_cast<int>(p));
  }

  // The index of the earliest-listed pair whose source begins at text[i],
  // whose first rune `first` has already been decoded; kNoMatch when none.
  int Match(std::string_view text, size_t i, support::DecodedRune first) const {
    int node = child(0, first.rune);
    int best = kNoMatch;
    size_t pos = i + first.width;
    while (node >= 0) {
      int here = nodes_[node].pair;
      if (here != kNoMatch && (best == kNoMatch || here < best)) best = here;
      if (pos >= text.size()) break;
      support::DecodedRune d = support::DecodeRune(text, pos);
      node = child(node, d.rune);
      pos += d.width;
    }
    return best;
  }

 private:
  struct Node {
    std::vector<std::pair<char32_t, int>> children;  // sorted by rune
    int pair = kNoMatch;
  };

  int child(int node, char32_t r) const {
    const auto& kids = nodes_[node].children;
    auto it = std::lower_bound(kids.begin(), kids.end(), r,
                               [](const std::pair<char32_t, int>& k, char32_t v) { return k.first < v; });
    return it != kids.end() && it->first == r ? it->second : -1;
  }

  void insert(std::string_view source, int pair) {
    int node = 0;
    support::ForEachRune(source, [&](char32_t r, size_t, size_t) {
      int next = child(node, r);
      if (next < 0) {
        next = static_cast<int>(nodes_.size());
        nodes_.emplace_back();
        auto& kids = nodes_[node].children;
        kids.insert(std::upper_bound(kids.begin(), kids.end(), std::make_pair(r, -1)), {r, next});
      }
      node = next;
    });
    if (nodes_[node].pair == kNoMatch) nodes_[node].pair = pair;
  }

  std::vector<Node> nodes_;
};

const AbbreviationTrie& abbreviationTrie() {
  static const AbbreviationTrie trie;
  return trie;
}

// Built before the first request rather than inside one.
[[maybe_unused]] const AbbreviationTrie& kWarmTrie = abbreviationTrie();

}  // namespace

std::string TransliterateToLatinX(std::string_view text) {
  const AbbreviationTrie& trie = abbreviationTrie();
  LatinXWriter out(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    // Of the ASCII characters only the grave accent begins a source.
    if (b < 0x80 && b != '`') {
      out.Ascii(static_cast<char>(b));
      ++i;
      continue;
    }
    support::DecodedRune d = support::DecodeRune(text, i);
    int pair = trie.Match(text, i, d);
    if (pair != AbbreviationTrie::kNoMatch) {
      out.Text(kAbbreviations[pair].replacement);
      i += kAbbreviations[pair].source.size();
      continue;
    }
    out.Rune(d.rune);
    i += d.width;
  }
  return out.Take();
}

}  // namespace vel::sanitizer
