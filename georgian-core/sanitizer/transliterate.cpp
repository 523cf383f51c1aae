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

// Latin letters spelt otherwise than by their base letter: the German
// umlauts with an e, and the letters that have no base letter to fall back
// on. Every other accented Latin letter is written as the base letter of its
// canonical decomposition (é e, ç c, ş s, å a, ő o). Sorted by letter.
struct LatinSpelling {
  char32_t letter;
  std::string_view text;
};
constexpr LatinSpelling kLatinSpellings[] = {
    {0x00C4, "AE"}, {0x00C6, "AE"}, {0x00D0, "D"},  {0x00D6, "OE"}, {0x00D8, "O"},  {0x00DC, "UE"},
    {0x00DE, "TH"}, {0x00DF, "ss"}, {0x00E4, "ae"}, {0x00E6, "ae"}, {0x00F0, "d"},  {0x00F6, "oe"},
    {0x00F8, "o"},  {0x00FC, "ue"}, {0x00FE, "th"}, {0x0110, "D"},  {0x0111, "d"},  {0x0126, "H"},
    {0x0127, "h"},  {0x0131, "i"},  {0x0132, "IJ"}, {0x0133, "ij"}, {0x0138, "k"},  {0x013F, "L"},
    {0x0140, "l"},  {0x0141, "L"},  {0x0142, "l"},  {0x0149, "n"},  {0x014A, "N"},  {0x014B, "n"},
    {0x0152, "OE"}, {0x0153, "oe"}, {0x0166, "T"},  {0x0167, "t"},  {0x017F, "s"},  {0x1E9E, "SS"},
};

constexpr char32_t kFirstAccentedLatin = 0x00C0;
constexpr char32_t kCombiningDiaeresis = 0x0308;
constexpr std::string_view kAsciiLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

bool isAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isAsciiLower(char c) { return c >= 'a' && c <= 'z'; }

// The Latin X spelling of a letter outside ASCII; empty for anything that
// is not a Latin letter.
std::string_view latinSpelling(char32_t r) {
  const auto* end = std::end(kLatinSpellings);
  const auto* it = std::lower_bound(std::begin(kLatinSpellings), end, r,
                                    [](const LatinSpelling& s, char32_t v) { return s.letter < v; });
  if (it != end && it->letter == r) return it->text;
  const char32_t base = support::CanonicalBaseRune(r);
  if (base >= 'A' && base <= 'Z') return kAsciiLetters.substr(base - 'A', 1);
  if (base >= 'a' && base <= 'z') return kAsciiLetters.substr(26 + (base - 'a'), 1);
  return {};
}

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
          blank();
        } else {
          flushBlank();
          settleTail(c);
          out_.push_back(c);
        }
        return;
      case kBlank: blank(); return;
      case kDrop: return;
    }
  }

  void Text(std::string_view latin) {
    for (char c : latin) Ascii(c);
  }

  // One letter spelt with several (Ä AE, ß ss, ჟ Zh). The letters after a
  // capital's first follow the case of the word around them: capitals among
  // capitals (MUELLER, VAZHA), small beside a small letter (Mueller, Aepfel).
  // A small letter's spelling is written in capitals only after a capital
  // (STRASSE, but Strasse).
  void Spelling(std::string_view latin, bool capital) {
    if (latin.size() == 1) {
      Ascii(latin[0]);
      return;
    }
    const char before = previousLetter();
    std::string_view tail = latin;
    if (capital) {
      Ascii(latin[0]);
      tail.remove_prefix(1);
    }
    writeTail(tail, capital ? !isAsciiLower(before) : isAsciiUpper(before));
  }

  void Rune(char32_t r) {
    if (r < 0x80) {
      Ascii(static_cast<char>(r));
    } else if (r >= kMkhedruliFirst && r < kMkhedruliFirst + std::size(kMkhedruli)) {
      // Mkhedruli has no case; its letters are written as capitals.
      Spelling(kMkhedruli[r - kMkhedruliFirst], true);
    } else if (r >= kCyrillicFirst && r < kCyrillicFirst + std::size(kCyrillic)) {
      Text(kCyrillic[r - kCyrillicFirst]);
    } else if (r == 0x0401) {  // Ё
      Text("E");
    } else if (r == 0x0451) {  // ё
      Text("e");
    } else if (support::IsSpaceRune(r)) {
      blank();
    } else if (r == kCombiningDiaeresis) {
      // An umlaut typed as a separate mark (u followed by U+0308).
      const char before = previousLetter();
      if (before != 0 && std::string_view("AOUaou").find(before) != std::string_view::npos) {
        writeTail("e", isAsciiUpper(before));
      }
    } else if (r >= kFirstAccentedLatin) {
      if (std::string_view latin = latinSpelling(r); !latin.empty()) Spelling(latin, support::IsUpperRune(r));
    }
  }

  std::string Take() { return std::move(out_); }

 private:
  static constexpr size_t kNoTail = std::string::npos;

  void blank() {
    pending_blank_ = true;
    tail_ = kNoTail;
  }

  void flushBlank() {
    if (pending_blank_ && !out_.empty()) out_.push_back(' ');
    pending_blank_ = false;
  }

  // The letter written last, when nothing has come between it and the next
  // character; 0 otherwise.
  char previousLetter() const {
    if (pending_blank_ || out_.empty()) return 0;
    const char c = out_.back();
    return isAsciiUpper(c) || isAsciiLower(c) ? c : 0;
  }

  // Writes the letters of a spelling after its first. Written in capitals,
  // they turn small when a small letter follows them.
  void writeTail(std::string_view tail, bool capitals) {
    for (char c : tail) Ascii(capitals ? static_cast<char>(c & ~0x20) : static_cast<char>(c | 0x20));
    tail_ = capitals ? out_.size() - tail.size() : kNoTail;
  }

  void settleTail(char next) {
    if (tail_ == kNoTail) return;
    if (isAsciiLower(next)) {
      for (size_t i = tail_; i < out_.size(); ++i) out_[i] = static_cast<char>(out_[i] | 0x20);
    }
    tail_ = kNoTail;
  }

  std::string out_;
  bool pending_blank_ = false;
  size_t tail_ = kNoTail;  // where capitals of the last spelling begin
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
