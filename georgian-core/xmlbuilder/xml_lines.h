// The line-by-line XML text that every message builder writes: one element per
// line at a fixed indentation, values escaped on the way in, and no line feed
// after the closing root tag.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vel::xmlbuilder {

// A value as element or attribute text: EscapeXML of it (trimmed, the five
// special characters as entities), after removing what XML 1.0 cannot carry
// at all (control characters other than tab, line feed and carriage return,
// U+FFFE, U+FFFF) and replacing invalid UTF-8 bytes with U+FFFD, so that no
// input can make a document ill-formed.
std::string XMLValue(std::string_view raw);

// XMLValue of the value cut to at most `limit` code points (SliceRunes).
std::string XMLValueCut(std::string_view raw, int limit);

// Appends lines to one buffer. Levels are nesting depths; each level indents
// by the document's width (two spaces for pain.001 and UBL, three for SOAP).
// Texts handed to Leaf, Wrapped and attribute values are written as given:
// pass them through XMLValue first.
class XMLLines {
 public:
  XMLLines(int width, size_t capacity);

  // A whole line at a level (declarations, start tags with namespaces,
  // comments).
  void Line(int level, std::string_view text) { line(level, text); }
  void Open(int level, std::string_view name) { line(level, '<', name, '>'); }
  void Close(int level, std::string_view name) { line(level, kLtSlash, name, '>'); }
  // <name>text</name>
  void Leaf(int level, std::string_view name, std::string_view text) {
    line(level, '<', name, '>', text, kLtSlash, name, '>');
  }
  // <name attr="value">text</name>
  void Leaf(int level, std::string_view name, std::string_view attr, std::string_view value, std::string_view text) {
    line(level, '<', name, ' ', attr, std::string_view("=\""), value, std::string_view("\">"), text, kLtSlash, name,
         '>');
  }
  // A composite written whole on one line: <outer><inner>text</inner></outer>
  void Wrapped(int level, std::string_view outer, std::string_view inner, std::string_view text) {
    line(level, '<', outer, std::string_view("><"), inner, '>', text, kLtSlash, inner, std::string_view("></"), outer,
         '>');
  }

  // <name>XMLValue(raw)</name> and <name>XMLValueCut(raw, limit)</name>, the
  // value cleaned and escaped straight into the document.
  void LeafValue(int level, std::string_view name, std::string_view raw) { valueLine(level, name, raw, kWhole, false); }
  void LeafValueCut(int level, std::string_view name, std::string_view raw, int limit) {
    valueLine(level, name, raw, cutLimit(limit), false);
  }
  // LeafValueCut, or nothing at all when the value comes out empty; a limit
  // of 0 does not cut.
  void LeafIfValue(int level, std::string_view name, std::string_view raw, int limit) {
    valueLine(level, name, raw, limit == 0 ? kWhole : cutLimit(limit), true);
  }

  // The document, with the line feed after its last line removed.
  std::string Finish() &&;

 private:
  // One line: the indentation, the pieces and a line feed, copied into the
  // buffer in one go. A message is some hundred short pieces, so they are
  // summed and copied in registers rather than through a list in memory.
  static constexpr std::string_view kLtSlash = "</";
  // Bytes kept free past every line, so that short pieces (the indentation)
  // can be copied in one fixed-size move that may run past their end.
  static constexpr size_t kSlack = 32;

  template <class... Pieces>
  void line(int level, const Pieces&... pieces) {
    const size_t indent = static_cast<size_t>(level * width_);
    const size_t n = indent + 1 + (pieceSize(pieces) + ...);
    char* at = len_ + n + kSlack <= out_.size() ? out_.data() + len_ : grow(n);
    len_ += n;
    at = putSpaces(at, indent);
    ((at = put(at, pieces)), ...);
    *at = '\n';
  }
  static size_t pieceSize(std::string_view v) { return v.size(); }
  static size_t pieceSize(char) { return 1; }
  static char* put(char* at, char c) {
    *at = c;
    return at + 1;
  }

  static constexpr size_t kWhole = static_cast<size_t>(-1);  // a value not cut
  static size_t cutLimit(int limit) { return limit > 0 ? static_cast<size_t>(limit) : 0; }
  void valueLine(int level, std::string_view name, std::string_view raw, size_t limit, bool optional);
  // Writes the value, cut to `limit` characters, at `at`, which has room for
  // 6 * raw.size() bytes; returns the end.
  static char* putValue(char* at, std::string_view raw, size_t limit);

  // Makes room for n more bytes and the slack past len_ and returns where
  // they start.
  char* grow(size_t n);
  static char* putSpaces(char* at, size_t n);
  // Copies of a few bytes, which is what almost every piece is, as register
  // moves instead of a library call.
  static char* put(char* at, std::string_view v) {
    const char* src = v.data();
    const size_t n = v.size();
    if (n >= 8 && n <= 16) {
      uint64_t head, tail;
      std::memcpy(&head, src, 8);
      std::memcpy(&tail, src + n - 8, 8);
      std::memcpy(at, &head, 8);
      std::memcpy(at + n - 8, &tail, 8);
    } else if (n >= 4 && n < 8) {
      uint32_t head, tail;
      std::memcpy(&head, src, 4);
      std::memcpy(&tail, src + n - 4, 4);
      std::memcpy(at, &head, 4);
      std::memcpy(at + n - 4, &tail, 4);
    } else if (n < 4) {
      for (size_t i = 0; i < n; ++i) at[i] = src[i];
    } else {
      std::memcpy(at, src, n);
    }
    return at + n;
  }

  std::string out_;  // sized ahead; only the first len_ bytes are the document
  size_t len_ = 0;
  int width_;
};

inline constexpr std::string_view kXMLDeclaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";

}  // namespace vel::xmlbuilder
