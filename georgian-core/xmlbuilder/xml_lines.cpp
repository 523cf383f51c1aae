#include "xmlbuilder/xml_lines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "sanitizer/text.h"
#include "support/strings.h"
#include "support/utf8.h"

namespace vel::xmlbuilder {

namespace {

constexpr std::string_view kSpaces = "                                ";

bool isXMLChar(char32_t r) {
  if (r < 0x20) return r == '\t' || r == '\n' || r == '\r';
  return r != 0xFFFE && r != 0xFFFF;
}

// Plain printable ASCII (with DEL), the common case, needs no cleaning.
bool plainASCII(std::string_view s) { return support::AllBytesIn(s, 0x20, 0x7F); }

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

void XMLLines::valueLine(int level, std::string_view name, std::string_view raw, size_t limit, bool optional) {
  const size_t indent = static_cast<size_t>(level * width_);
  // The longest a value can become: every byte an entity of six bytes (an
  // invalid byte becomes a three-byte U+FFFD).
  const size_t most = indent + 2 * name.size() + 6 + 6 * raw.size();
  char* const start = len_ + most + kSlack <= out_.size() ? out_.data() + len_ : grow(most);
  char* at = putSpaces(start, indent);
  *at++ = '<';
  at = put(at, name);
  *at++ = '>';
  char* const value = at;
  at = putValue(at, raw, limit);
  if (optional && at == value) return;
  *at++ = '<';
  *at++ = '/';
  at = put(at, name);
  *at++ = '>';
  *at++ = '\n';
  len_ = static_cast<size_t>(at - out_.data());
}

char* XMLLines::putValue(char* at, std::string_view raw, size_t limit) {
  if (!plainASCII(raw)) {
    return put(at, limit == kWhole ? XMLValue(raw) : XMLValueCut(raw, static_cast<int>(limit)));
  }
  // Plain printable ASCII needs no cleaning, its only white space is the
  // blank, and each byte is one character, so the cut counts bytes.
  size_t begin = 0;
  size_t end = raw.size();
  while (begin < end && raw[begin] == ' ') ++begin;
  while (end > begin && raw[end - 1] == ' ') --end;
  if (end - begin > limit) {
    end = begin + limit;
    while (end > begin && raw[end - 1] == ' ') --end;
  }
  return sanitizer::WriteEscapedXML(at, raw.substr(begin, end - begin));
}

XMLLines::XMLLines(int width, size_t capacity) : width_(width) { out_.resize(capacity); }

char* XMLLines::grow(size_t n) {
  out_.resize(std::max(out_.size() * 2, len_ + n + kSlack));
  return out_.data() + len_;
}

char* XMLLines::putSpaces(char* at, size_t n) {
  static_assert(kSpaces.size() == kSlack);
  // Deep levels (never reached by the messages) in whole runs, then one
  // fixed-size copy of which only the first n bytes count.
  while (n > kSpaces.size()) {
    at = put(at, kSpaces);
    n -= kSpaces.size();
  }
  std::memcpy(at, kSpaces.data(), kSpaces.size());
  return at + n;
}

std::string XMLLines::Finish() && {
  if (len_ > 0 && out_[len_ - 1] == '\n') --len_;
  out_.resize(len_);
  return std::move(out_);
}

}  // namespace vel::xmlbuilder
