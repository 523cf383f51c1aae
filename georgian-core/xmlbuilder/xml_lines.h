// The line-by-line XML text that every message builder writes: one element per
// line at a fixed indentation, values escaped on the way in, and no line feed
// after the closing root tag.
#pragma once

#include <string>
#include <string_view>

namespace vel::xmlbuilder {

// A value as element or attribute text: EscapeXML of it (trimmed, the five
// special characters as entities), after removing what XML 1.0 cannot carry
// at all (control characters other than tab, line feed and carriage return,
// U+FFFE, U+FFFF) and replacing invalid UTF-8 bytes with U+FFFD, so that no
// input can make a document ill-formed.
std::string XMLValue(std::string_view raw);

// Appends lines to one buffer. Levels are nesting depths; each level indents
// by the document's width (two spaces for pain.001 and UBL, three for SOAP).
// Texts handed to Leaf and Attr are written as given: pass them through
// XMLValue first.
class XMLLines {
 public:
  XMLLines(int width, size_t capacity);

  // A whole line at a level (declarations, start tags with namespaces,
  // one-line composites, comments).
  void Line(int level, std::string_view text);
  void Open(int level, std::string_view name);
  void Close(int level, std::string_view name);
  // <name>text</name>
  void Leaf(int level, std::string_view name, std::string_view text);
  // <name attr="value">text</name>
  void Leaf(int level, std::string_view name, std::string_view attr, std::string_view value, std::string_view text);

  // The document, with the line feed after its last line removed.
  std::string Finish() &&;

 private:
  void indent(int level);

  std::string out_;
  int width_;
};

inline constexpr std::string_view kXMLDeclaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";

}  // namespace vel::xmlbuilder
