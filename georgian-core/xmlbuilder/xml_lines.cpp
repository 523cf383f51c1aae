#include "xmlbuilder/xml_lines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "sanitizer/text.h"
#include "support/utf8.h"

namespace vel::xmlbuilder {

namespace {

constexpr std::string_view kSpaces = "                                ";

bool isXMLChar(char32_t r) {
  if (r < 0x20) return r == '\t' || r == '\n' || r == '\r';
  return r != 0xFFFE && r != 0xFFFF;
}

// Plain printable ASCII, the common case, is settled eight bytes at a time:
// a word with no byte below 0x20 and none from 0x80 up needs nothing.
bool plainASCII(std::string_view s) {
  constexpr uint64_t kLow = 0x2020202020202020ULL;
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    if (((w - kLow) | w) & kHigh) return false;
  }
  for (; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c >= 0x80) return false;
  }
  return true;
}

bool needsCleaning(std::string_view s) {
  if (plainASCII(s)) return false;
  bool multibyte = false;
  for (unsigned char c : s) {
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return true;
    multibyte |= c >= 0x80;
  }
  if (!multibyte) return false;
  bool clean = true;
  support::ForEachRune(s, [&](char32_t r, size_t, size_t width) {
    if (!isXMLChar(r) || (r == support::kRuneError && width == 1)) clean = false;
  });
  return !clean;
}

std::string xmlChars(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  support::ForEachRune(s, [&](char32_t r, size_t, size_t) {
    if (isXMLChar(r)) support::AppendRune(out, r);
  });
  return out;
}

}  // namespace

std::string XMLValue(std::string_view raw) {
  if (!needsCleaning(raw)) return sanitizer::EscapeXML(raw);
  return sanitizer::EscapeXML(xmlChars(raw));
}

std::string XMLValueCut(std::string_view raw, int limit) {
  // A text of no more bytes than the limit has no more code points either:
  // nothing to cut, and the escaping trims it the same way.
  if (limit > 0 && raw.size() <= static_cast<size_t>(limit)) return XMLValue(raw);
  return XMLValue(sanitizer::SliceRunes(raw, limit));
}

XMLLines::XMLLines(int width, size_t capacity) : width_(width) { out_.resize(capacity); }

char* XMLLines::grow(size_t n) {
  out_.resize(std::max(out_.size() * 2, len_ + n));
  return out_.data() + len_;
}

char* XMLLines::putSpaces(char* at, size_t n) {
  while (n > kSpaces.size()) {
    at = put(at, kSpaces);
    n -= kSpaces.size();
  }
  return put(at, kSpaces.substr(0, n));
}

std::string XMLLines::Finish() && {
  if (len_ > 0 && out_[len_ - 1] == '\n') --len_;
  out_.resize(len_);
  return std::move(out_);
}

}  // namespace vel::xmlbuilder
