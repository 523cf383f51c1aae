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
  void Open(int level, std::string_view name) { line(level, kLt, name, kGt); }
  void Close(int level, std::string_view name) { line(level, kLtSlash, name, kGt); }
  // <name>text</name>
  void Leaf(int level, std::string_view name, std::string_view text) {
    line(level, kLt, name, kGt, text, kLtSlash, name, kGt);
  }
  // <name attr="value">text</name>
  void Leaf(int level, std::string_view name, std::string_view attr, std::string_view value, std::string_view text) {
    line(level, kLt, name, std::string_view(" "), attr, std::string_view("=\""), value, std::string_view("\">"), text,
         kLtSlash, name, kGt);
  }
  // A composite written whole on one line: <outer><inner>text</inner></outer>
  void Wrapped(int level, std::string_view outer, std::string_view inner, std::string_view text) {
    line(level, kLt, outer, std::string_view("><"), inner, kGt, text, kLtSlash, inner, std::string_view("></"), outer,
         kGt);
  }

  // The document, with the line feed after its last line removed.
  std::string Finish() &&;

 private:
  // One line: the indentation, the pieces and a line feed, copied into the
  // buffer in one go. A message is some hundred short pieces, so they are
  // summed and copied in registers rather than through a list in memory.
  static constexpr std::string_view kLt = "<";
  static constexpr std::string_view kLtSlash = "</";
  static constexpr std::string_view kGt = ">";

  template <class... Pieces>
  void line(int level, const Pieces&... pieces) {
    const size_t indent = static_cast<size_t>(level * width_);
    const std::string_view views[] = {pieces...};
    size_t n = indent + 1;
    for (std::string_view v : views) n += v.size();
    char* at = len_ + n <= out_.size() ? out_.data() + len_ : grow(n);
    len_ += n;
    at = putSpaces(at, indent);
    for (std::string_view v : views) at = put(at, v);
    *at = '\n';
  }
  // Makes room for n more bytes past len_ and returns where they start.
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
