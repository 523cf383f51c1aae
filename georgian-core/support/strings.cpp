/*
 * Trims, maps, splits, compares and searches UTF-8 text. Functions that care about characters step
 * through the text with the rune decoder and advance by the width it reports, with byte shortcuts
 * for ASCII in mapping and trimming; the others compare plain bytes. The trimming functions and
 * HeadRunes return views into the caller's text, which must outlive them, while mapping,
 * splitting, replacing and joining return owned strings.
 */
#include "support/strings.h"

#include <cstdint>
#include <cstring>

#include "support/unicode.h"
#include "support/utf8.h"

namespace vel::support {

namespace {

// Applies f to each code point and re-encodes the result. A mapped character may take more or
// fewer bytes than its source, so the reserved size is only a starting guess.
std::string mapRunes(std::string_view s, char32_t (*f)(char32_t)) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      // The cast to one byte requires f to map ASCII to ASCII, as the two case mappings passed in
      // here do.
      out.push_back(static_cast<char>(f(b)));
      ++i;
      continue;
    }
    DecodedRune d = DecodeRune(s, i);
    AppendRune(out, f(d.rune));
    i += d.width;
  }
  return out;
}

}  // namespace

std::string_view TrimLeftSpace(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    // An ASCII byte is a whole character: most texts start and end with one.
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      if (!IsASCIISpace(b)) break;
      ++i;
      continue;
    }
    DecodedRune d = DecodeRune(s, i);
    if (!IsSpaceRune(d.rune)) break;
    i += d.width;
  }
  // For text that is all white space, i equals the size and the result is an empty view.
  return s.substr(i);
}

std::string_view TrimRightSpace(std::string_view s) {
  size_t end = s.size();
  while (end > 0) {
    const auto b = static_cast<unsigned char>(s[end - 1]);
    if (b < 0x80) {
      if (!IsASCIISpace(b)) break;
      --end;
      continue;
    }
    // Decodes the character that ends at end, so a multi-byte space is removed whole and not byte
    // by byte.
    DecodedRune d = DecodeLastRune(s, end);
    if (!IsSpaceRune(d.rune)) break;
    end -= d.width;
  }
  return s.substr(0, end);
}

// Tests eight bytes per step inside one 64-bit word, then the remaining bytes singly. Empty text
// gives true.
bool AllBytesIn(std::string_view s, unsigned char lo, unsigned char hi) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  // Once no byte has its high bit set, adding at most 0x80 to each byte never
  // carries into the next: + (0x80 - lo) sets the high bit of the bytes from
  // lo up, + (0x7F - hi) that of the bytes above hi.
  const uint64_t from_lo = (0x80U - lo) * kOnes;
  // With lo 0x20 and hi 0x7E the additions are 0x60 and 0x01 per byte: 0x20 becomes 0x80 and
  // passes the lower test, 0x1F becomes 0x7F and fails it, and 0x7F becomes 0x80 and fails the
  // upper one.
  const uint64_t above_hi = (0x7FU - hi) * kOnes;
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t w;
    // memcpy reads the word without needing alignment, and byte order is irrelevant because every
    // byte gets the same test.
    std::memcpy(&w, s.data() + i, 8);
    if ((w & kHigh) != 0 || ((w + from_lo) & kHigh) != kHigh || ((w + above_hi) & kHigh) != 0) return false;
  }
  for (; i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < lo || b > hi) return false;
  }
  return true;
}

std::string_view TrimSpace(std::string_view s) { return TrimRightSpace(TrimLeftSpace(s)); }

std::string_view TrimLeft(std::string_view s, std::string_view cutset) {
  size_t i = 0;
  while (i < s.size() && cutset.find(s[i]) != std::string_view::npos) ++i;
  return s.substr(i);
}

std::string_view TrimRight(std::string_view s, std::string_view cutset) {
  size_t end = s.size();
  while (end > 0 && cutset.find(s[end - 1]) != std::string_view::npos) --end;
  return s.substr(0, end);
}

std::string_view Trim(std::string_view s, std::string_view cutset) {
  return TrimRight(TrimLeft(s, cutset), cutset);
}

// Removes the prefix once at most: taking "a" from "aab" leaves "ab".
std::string_view TrimPrefix(std::string_view s, std::string_view prefix) {
  return HasPrefix(s, prefix) ? s.substr(prefix.size()) : s;
}

std::string_view TrimSuffix(std::string_view s, std::string_view suffix) {
  return HasSuffix(s, suffix) ? s.substr(0, s.size() - suffix.size()) : s;
}

std::string ToUpper(std::string_view s) { return mapRunes(s, ToUpperRune); }
std::string ToLower(std::string_view s) { return mapRunes(s, ToLowerRune); }

// Walks both texts with separate positions, since characters that fold alike may differ in encoded
// length. Folding is done only when the code points differ.
bool EqualFold(std::string_view a, std::string_view b) {
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    DecodedRune ra = DecodeRune(a, i);
    DecodedRune rb = DecodeRune(b, j);
    if (ra.rune != rb.rune && SimpleFoldRune(ra.rune) != SimpleFoldRune(rb.rune)) return false;
    i += ra.width;
    j += rb.width;
  }
  // Both texts must be used up; otherwise a text would equal its own longer continuation.
  return i == a.size() && j == b.size();
}

bool HasPrefix(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool HasSuffix(std::string_view s, std::string_view suffix) {
  // The size check must come first, or the subtraction would wrap around for a suffix longer than
  // s.
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool Contains(std::string_view s, std::string_view sub) { return s.find(sub) != std::string_view::npos; }

bool ContainsAny(std::string_view s, std::string_view chars) {
  return s.find_first_of(chars) != std::string_view::npos;
}

// Replaces from left to right without rescanning inserted text: "aaa" with "aa" replaced by "b"
// gives "ba".
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  // An empty pattern is found at every position without advancing, so the loop below would not
  // end.
  if (from.empty()) return std::string(s);
  std::string out;
  out.reserve(s.size());
  size_t pos = 0;
  while (true) {
    size_t hit = s.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(s.substr(pos, hit - pos));
    out.append(to);
    pos = hit + from.size();
  }
  out.append(s.substr(pos));
  return out;
}

std::vector<std::string> Split(std::string_view s, std::string_view sep) {
  std::vector<std::string> parts;
  size_t pos = 0;
  while (true) {
    size_t hit = s.find(sep, pos);
    if (hit == std::string_view::npos) break;
    parts.emplace_back(s.substr(pos, hit - pos));
    pos = hit + sep.size();
  }
  // The rest after the last separator is always added, so "a," gives "a" and an empty element.
  parts.emplace_back(s.substr(pos));
  return parts;
}

std::vector<std::string> Fields(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  // npos means that no field is open; any other value is the byte where the current field began.
  size_t start = std::string_view::npos;
  while (i < s.size()) {
    DecodedRune d = DecodeRune(s, i);
    if (IsSpaceRune(d.rune)) {
      if (start != std::string_view::npos) {
        out.emplace_back(s.substr(start, i - start));
        start = std::string_view::npos;
      }
    } else if (start == std::string_view::npos) {
      start = i;
    }
    i += d.width;
  }
  // A field that reaches the end of the text has no space after it to close it.
  if (start != std::string_view::npos) out.emplace_back(s.substr(start));
  return out;
}

std::string Join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out.append(sep);
    out.append(parts[i]);
  }
  return out;
}

std::string CollapseSpaces(std::string_view s) { return Join(Fields(s), " "); }

// Advances over up to n characters and cuts there; shorter text comes back whole.
std::string_view HeadRunes(std::string_view s, size_t n) {
  size_t i = 0;
  while (n > 0 && i < s.size()) {
    i += DecodeRune(s, i).width;
    --n;
  }
  return s.substr(0, i);
}

}  // namespace vel::support
