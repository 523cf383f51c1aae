#include "xmlbuilder/xml_lines.h"

#include "sanitizer/text.h"
#include "support/utf8.h"

namespace vel::xmlbuilder {

namespace {

bool isXMLChar(char32_t r) {
  if (r < 0x20) return r == '\t' || r == '\n' || r == '\r';
  return r != 0xFFFE && r != 0xFFFF;
}

// The common case, plain text, is settled by one scan of the bytes.
bool needsCleaning(std::string_view s) {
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

XMLLines::XMLLines(int width, size_t capacity) : width_(width) { out_.reserve(capacity); }

void XMLLines::indent(int level) { out_.append(static_cast<size_t>(level * width_), ' '); }

void XMLLines::Line(int level, std::string_view text) {
  indent(level);
  out_.append(text);
  out_.push_back('\n');
}

void XMLLines::Open(int level, std::string_view name) {
  indent(level);
  out_.push_back('<');
  out_.append(name);
  out_.append(">\n");
}

void XMLLines::Close(int level, std::string_view name) {
  indent(level);
  out_.append("</");
  out_.append(name);
  out_.append(">\n");
}

void XMLLines::Leaf(int level, std::string_view name, std::string_view text) {
  indent(level);
  out_.push_back('<');
  out_.append(name);
  out_.push_back('>');
  out_.append(text);
  out_.append("</");
  out_.append(name);
  out_.append(">\n");
}

void XMLLines::Leaf(int level, std::string_view name, std::string_view attr, std::string_view value,
                    std::string_view text) {
  indent(level);
  out_.push_back('<');
  out_.append(name);
  out_.push_back(' ');
  out_.append(attr);
  out_.append("=\"");
  out_.append(value);
  out_.append("\">");
  out_.append(text);
  out_.append("</");
  out_.append(name);
  out_.append(">\n");
}

std::string XMLLines::Finish() && {
  if (!out_.empty() && out_.back() == '\n') out_.pop_back();
  return std::move(out_);
}

}  // namespace vel::xmlbuilder
