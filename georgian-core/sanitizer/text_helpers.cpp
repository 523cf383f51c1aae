// EscapeXML, SliceRunes and IsForbiddenPlaceholder.
#include <array>
#include <cstdint>
#include <cstring>

#include "sanitizer/text.h"
#include "support/strings.h"
#include "support/utf8.h"

namespace vel::sanitizer {

namespace {

// Compared after trimming and upper-casing.
constexpr std::array<std::string_view, 16> kForbiddenPlaceholders = {
    "NOTPROVIDED", "NOT PROVIDED", "NOT_PROVIDED", "UNKNOWN", "UNSPECIFIED", "NONE", "NULL", "N/A",
    "NA",          "NONAME",       "XXX",          "ZZZ",     "00000",       "000000", "99999", "111111",
};

// Longer texts cannot upper-case to a placeholder: the longest has 12
// characters, and a letter that upper-cases into ASCII (ı, ſ) takes at most
// two bytes.
constexpr size_t kLongestPlaceholderBytes = 2 * 12;

// What each byte becomes in escaped text: 1 byte, or the entity's length.
constexpr std::array<uint8_t, 256> kEscapedSize = [] {
  std::array<uint8_t, 256> n{};
  for (auto& x : n) x = 1;
  n['&'] = 5;
  n['<'] = 4;
  n['>'] = 4;
  n['"'] = 6;
  n['\''] = 6;
  return n;
}();

size_t escapedSize(char c) { return kEscapedSize[static_cast<unsigned char>(c)]; }

std::string_view entityFor(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    default: return "&apos;";
  }
}

}  // namespace

std::string EscapeXML(std::string_view value) {
  const std::string_view v = support::TrimSpace(value);
  size_t size = 0;
  for (char c : v) size += escapedSize(c);
  if (size == v.size()) return std::string(v);
  std::string out(size, '\0');
  WriteEscapedXML(out.data(), v);
  return out;
}

char* WriteEscapedXML(char* out, std::string_view text) {
  // Runs without a special character are copied whole; they are nearly all
  // of any value.
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (escapedSize(text[i]) == 1) continue;
    std::memcpy(out, text.data() + run, i - run);
    out += i - run;
    const std::string_view entity = entityFor(text[i]);
    std::memcpy(out, entity.data(), entity.size());
    out += entity.size();
    run = i + 1;
  }
  if (run < text.size()) std::memcpy(out, text.data() + run, text.size() - run);
  return out + (text.size() - run);
}

std::string SliceRunes(std::string_view text, int n) {
  if (n <= 0) return "";
  std::string_view trimmed = support::TrimSpace(text);
  std::string_view head = support::HeadRunes(trimmed, static_cast<size_t>(n));
  if (head.size() == trimmed.size()) return std::string(trimmed);
  // A cut text is rebuilt from its characters, so a stray invalid byte comes
  // out as U+FFFD rather than as a byte that breaks the document around it.
  return std::string(support::TrimSpace(support::ToValidUTF8(head)));
}

bool IsForbiddenPlaceholder(std::string_view text) {
  std::string_view trimmed = support::TrimSpace(text);
  if (trimmed.empty() || trimmed.size() > kLongestPlaceholderBytes) return false;
  const std::string upper = support::ToUpper(trimmed);
  for (std::string_view p : kForbiddenPlaceholders) {
    if (upper == p) return true;
  }
  return false;
}

}  // namespace vel::sanitizer
